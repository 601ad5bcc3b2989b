#include "host/shared_object_check.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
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

class OpenFile {
public:
    explicit OpenFile(const std::string& path) : descriptor_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // The whole of [offset, offset + size) or false.
    bool readAt(void* into, std::size_t size, std::uint64_t offset) const {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = pread(descriptor_, static_cast<char*>(into) + done, size - done,
                                      static_cast<off_t>(offset + done));
            if (got <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int descriptor_;
};

}  // namespace

Failure checkSharedObject(const std::string& path) {
    const std::string named = "'" + path + "'";
    const OpenFile file(path);
    if (!file.isOpen()) {
        return "cannot open " + named + ": " + std::strerror(errno);
    }
    struct stat status {};
    if (fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return named + " is not a regular file";
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    Header header{};
    if (size < sizeof header || !file.readAt(&header, sizeof header, 0)) {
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
    const std::uint64_t tableEnd = std::uint64_t{header.e_phoff} + std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
    if (tableEnd > size) {
        return named + " is cut short: its program headers end at byte " + std::to_string(tableEnd) +
               ", the file has " + std::to_string(size);
    }
    for (unsigned index = 0; index < header.e_phnum; ++index) {
        ProgramHeader segment{};
        if (!file.readAt(&segment, sizeof segment, header.e_phoff + std::uint64_t{index} * sizeof segment)) {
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
