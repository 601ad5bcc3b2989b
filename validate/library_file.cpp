#include "validate/library_file.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace orva::validate {

namespace {

constexpr std::string_view identificationTag = "ORVA_SIG,";

struct ElfCloser {
    void operator()(Elf* elf) const { elf_end(elf); }
};

std::string elfMessage() {
    const char* message = elf_errmsg(-1);
    return message == nullptr ? "no message" : message;
}

bool isAsanReference(std::string_view name) {
    return name == "__asan_init" || name.starts_with("__asan_report_") || name.starts_with("__asan_version_mismatch");
}

// Reads the dynamic symbol table; empty when all went well.
std::string readSymbols(Elf* elf, LibraryFile& file) {
    GElf_Ehdr header;
    if (gelf_getehdr(elf, &header) == nullptr) {
        return "no ELF header: " + elfMessage();
    }
    if (header.e_type != ET_DYN) {
        return "not a shared object";
    }
    Elf_Scn* section = nullptr;
    while ((section = elf_nextscn(elf, section)) != nullptr) {
        GElf_Shdr sectionHeader;
        if (gelf_getshdr(section, &sectionHeader) == nullptr || sectionHeader.sh_type != SHT_DYNSYM) {
            continue;
        }
        Elf_Data* data = elf_getdata(section, nullptr);
        if (data == nullptr || sectionHeader.sh_entsize == 0) {
            return "unreadable dynamic symbol table: " + elfMessage();
        }
        const auto count = static_cast<std::size_t>(sectionHeader.sh_size / sectionHeader.sh_entsize);
        for (std::size_t i = 0; i < count; ++i) {
            GElf_Sym symbol;
            if (gelf_getsym(data, static_cast<int>(i), &symbol) == nullptr) {
                return "unreadable dynamic symbol " + std::to_string(i) + ": " + elfMessage();
            }
            const char* name = elf_strptr(elf, sectionHeader.sh_link, symbol.st_name);
            if (name == nullptr || *name == '\0') {
                continue;
            }
            const int binding = GELF_ST_BIND(symbol.st_info);
            const int visibility = GELF_ST_VISIBILITY(symbol.st_other);
            if (symbol.st_shndx == SHN_UNDEF) {
                file.sanitized = file.sanitized || isAsanReference(name);
            } else if ((binding == STB_GLOBAL || binding == STB_WEAK) &&
                       (visibility == STV_DEFAULT || visibility == STV_PROTECTED)) {
                file.exports.emplace_back(name);
            }
        }
        return {};
    }
    return "no dynamic symbol table";
}

std::string findIdentification(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find(identificationTag);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t end = bytes.find('\0', at);
    return bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

LibraryFile readLibraryFile(const std::string& path) {
    LibraryFile file;
    if (elf_version(EV_CURRENT) == EV_NONE) {
        file.error = "the ELF library cannot be initialised: " + elfMessage();
        return file;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error = "cannot open '" + path + "'";
        return file;
    }
    {
        const std::unique_ptr<Elf, ElfCloser> elf(elf_begin(fd, ELF_C_READ, nullptr));
        if (elf == nullptr || elf_kind(elf.get()) != ELF_K_ELF) {
            file.error = "'" + path + "' is no ELF file";
        } else if (std::string failure = readSymbols(elf.get(), file); !failure.empty()) {
            file.error = "'" + path + "': " + failure;
        }
    }
    ::close(fd);
    if (!file.error.empty()) {
        return LibraryFile{file.error, {}, false, {}};
    }
    file.identification = findIdentification(path);
    return file;
}

}  // namespace orva::validate
