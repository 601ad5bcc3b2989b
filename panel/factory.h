// The one function the panel library exports, undecorated: the host finds it by the
// name orva_factory_symbol and calls it through orva_factory_function.
//
// Creates a StudioPanel, whose start-up commands reach `host` before this returns.
// `host` may be null (the panel then sends nothing) and is never deleted by the panel;
// `path` is the panel folder (may be null). The caller owns the result and destroys it
// with `delete`; null means no memory.
#pragma once

#include "interface/orva_interface.h"

extern "C" __attribute__((visibility("default"))) orva_client_callback* load_orva_client_script(
    orva_client_callback* host, const char* path);
