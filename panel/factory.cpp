#include "panel/factory.h"

#include <new>

#include "panel/studio_panel.h"

orva_client_callback* load_orva_client_script(orva_client_callback* host, const char* path) {
    // No exception may cross into the host: running out of memory during start-up is
    // reported like failing to allocate the object.
    try {
        return new (std::nothrow) StudioPanel(host, path);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
