// RegularFile: how the host opens every file it reads (configuration, panels, scripts,
// the component library), so that no name can make it hang or read without end.
//
// open() opens the path with O_NONBLOCK (a FIFO without a writer, or a device, does
// not block the open), then asks fstat on that same descriptor what it opened. Only a
// regular file of at most `sizeLimit` bytes is kept; anything else is a refusal that
// names the path and what it is:
//   "cannot open 'config/studio.xml': No such file or directory"   (missing is set)
//   "'panels/Home_Page.orva_ui' is a FIFO (named pipe), not a regular file"
//   "'config/studio.xml' is a folder, not a regular file"
//   "'x.scenario' is a character device, not a regular file"
// A symbolic link is followed and judged by what it leads to. read() then reads the
// size that fstat gave, from the same descriptor, and at most one byte more: a file
// that grows (or shrinks) while it is read is a refusal, not a wait for its end:
//   "'config/studio.xml' changed while it was read (it had 120 bytes when opened)"
// Whoever needs the file itself after the check uses descriptor() (or
// "/proc/self/fd/N"), never the path again, so there is no window between the check and
// the use.
//
// Any thread; a RegularFile is owned by one user at a time and closes its descriptor
// when destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace orva {

// Why a file was not taken; `message` names the path. `missing` is true when nothing
// is at the path, which some readers take as an ordinary absence.
struct FileRefusal {
    std::string message;
    bool missing = false;
};

class RegularFile {
public:
    // The largest text file (configuration, panel, state sheets, script) the host reads.
    static constexpr std::uint64_t textLimit = std::uint64_t{64} << 20;

    static std::variant<RegularFile, FileRefusal> open(const std::string& path, std::uint64_t sizeLimit);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    int descriptor() const { return descriptor_; }
    // The size fstat gave at open().
    std::uint64_t size() const { return size_; }
    const std::string& path() const { return path_; }
    // "/proc/self/fd/N": the checked file itself, for a call that takes only a name.
    std::string descriptorPath() const;

    // The whole content, read from the start of the descriptor.
    std::variant<std::string, FileRefusal> read() const;

private:
    RegularFile(std::string path, int descriptor, std::uint64_t size);

    std::string path_;
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

// open() and read() at once: the content of a text file, or why not.
std::variant<std::string, FileRefusal> readRegularFile(const std::string& path,
                                                       std::uint64_t sizeLimit = RegularFile::textLimit);

}  // namespace orva
