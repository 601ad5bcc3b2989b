#include "host/shared_object_check.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <elf.h>
#include <link.h>
#include <unistd.h>

namespace orva::host {

namespace {

// The ELF layout of this host's own programs (ElfW: Elf64_* or Elf32_*).
using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char hostByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char hostByteOrder = ELFDATA2MSB;
#endif
constexpr unsigned char hostClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// The whole of [offset, offset + size) of the file, or false.
bool readAt(const orva::RegularFile& file, void* into, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            pread(file.descriptor(), static_cast<char*>(into) + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

Failure checkSharedObject(const orva::RegularFile& file) {
    const std::string named = "'" + file.path() + "'";
    const std::uint64_t size = file.size();
    Header header{};
    if (size < sizeof header || !readAt(file, &header, sizeof header, 0)) {
        return named + " is too short for an ELF header (" + std::to_string(size) + " bytes)";
    }
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return named + " is not an ELF file";
    }
    if (header.e_ident[EI_CLASS] != hostClass || header.e_ident[EI_DATA] != hostByteOrder) {
        return named + " is an ELF file of another class or byte order than this host's";
    }
    if (header.e_type != ET_DYN) {
        return named + " is not an ELF shared object";
    }
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ProgramHeader)) {
        return named + " has no usable program header table";
    }
    const std::uint64_t tableEnd =
        std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
    if (tableEnd > size) {
        return named + " is cut short: its program headers end at byte " + std::to_string(tableEnd) +
               ", the file has " + std::to_string(size);
    }
    for (unsigned index = 0; index < header.e_phnum; ++index) {
        ProgramHeader segment{};
        if (!readAt(file, &segment, sizeof segment, header.e_phoff + std::uint64_t{index} * sizeof segment)) {
            return "cannot read the program headers of " + named;
        }
        const std::uint64_t offset = segment.p_offset;
        const std::uint64_t length = segment.p_filesz;
        if (offset > size || length > size - offset) {
            return named + " is cut short: segment " + std::to_string(index) + " ends at byte " +
                   std::to_string(offset + length) + ", the file has " + std::to_string(size);
        }
    }
    return std::nullopt;
}

}  // namespace orva::host
