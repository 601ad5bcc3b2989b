#include "hostlib/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace orva {

namespace {

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// What a file that is not a regular one is, in words.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO (named pipe)";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "no file of a known kind";
}

}  // namespace

RegularFile::RegularFile(std::string path, int descriptor, std::uint64_t size)
    : path_(std::move(path)), descriptor_(descriptor), size_(size) {}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

std::variant<RegularFile, FileRefusal> RegularFile::open(const std::string& path, std::uint64_t sizeLimit) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        return FileRefusal{"cannot open " + quoted(path) + ": " + std::strerror(error), error == ENOENT};
    }
    RegularFile file(path, descriptor, 0);
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return FileRefusal{"cannot examine " + quoted(path) + ": " + std::strerror(errno)};
    }
    if (!S_ISREG(status.st_mode)) {
        return FileRefusal{quoted(path) + " is " + kindOf(status.st_mode) + ", not a regular file"};
    }
    file.size_ = static_cast<std::uint64_t>(status.st_size);
    if (file.size_ > sizeLimit) {
        return FileRefusal{quoted(path) + " has " + std::to_string(file.size_) + " bytes, more than the " +
                           std::to_string(sizeLimit) + " it may have"};
    }
    return file;
}

std::string RegularFile::descriptorPath() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

std::variant<std::string, FileRefusal> RegularFile::read() const {
    // One byte more than fstat gave: getting it means the file grew since.
    std::string content(static_cast<std::size_t>(size_) + 1, '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = pread(descriptor_, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FileRefusal{"cannot read " + quoted(path_) + ": " + std::strerror(errno)};
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    if (done != size_) {
        return FileRefusal{quoted(path_) + " changed while it was read (it had " + std::to_string(size_) +
                           " bytes when opened)"};
    }
    content.resize(done);
    return content;
}

std::variant<std::string, FileRefusal> readRegularFile(const std::string& path, std::uint64_t sizeLimit) {
    auto opened = RegularFile::open(path, sizeLimit);
    if (auto* refusal = std::get_if<FileRefusal>(&opened)) {
        return std::move(*refusal);
    }
    return std::get<RegularFile>(opened).read();
}

}  // namespace orva
