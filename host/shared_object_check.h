// checkSharedObject: whether a file is a complete ELF shared object for this host, before
// the dynamic loader maps it. The loader trusts the file: a truncated library (the first
// 4096 bytes of a real one) dies of SIGBUS inside dlopen instead of failing.
//
// Checked: the ELF identification (magic, the host's class and byte order), the type
// ET_DYN, the program header table inside the file, and every program header's segment
// (p_offset + p_filesz) inside the file. A Failure names the path and what is wrong:
//   "'t.so' is cut short: segment 3 ends at byte 20480, the file has 4096"
// The file is one already opened and found regular (hostlib/regular_file.h), and the
// check reads through its descriptor, so that the loader can then map that same file
// (descriptorPath()) with nothing in between.
// Any thread; reads the file, changes nothing.
#pragma once

#include <cstdint>

#include "host/failure.h"
#include "hostlib/regular_file.h"

namespace orva::host {

// The largest component library the host opens.
inline constexpr std::uint64_t componentSizeLimit = std::uint64_t{1} << 30;

Failure checkSharedObject(const orva::RegularFile& file);

}  // namespace orva::host
