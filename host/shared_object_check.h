// checkSharedObject: whether a file is a complete ELF shared object for this host, before
// the dynamic loader maps it. The loader trusts the file: a truncated library (the first
// 4096 bytes of a real one) dies of SIGBUS inside dlopen instead of failing.
//
// Checked: the ELF identification (magic, the host's class and byte order), the type
// ET_DYN, the program header table inside the file, and every program header's segment
// (p_offset + p_filesz) inside the file. A Failure names the path and what is wrong:
//   "'t.so' is cut short: segment 3 ends at byte 20480, the file has 4096"
// Any thread; reads the file, changes nothing.
#pragma once

#include <string>

#include "host/failure.h"

namespace orva::host {

Failure checkSharedObject(const std::string& path);

}  // namespace orva::host
