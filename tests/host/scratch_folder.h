// ScratchFolder: an empty folder of the test's own under the temporary folder, removed
// with everything in it when the test ends.
//   ScratchFolder folder("loader");  // e.g. /tmp/orva-loader-1234-1
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace host_test {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& purpose) {
        static int made = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("orva-" + purpose + "-" + std::to_string(getpid()) + "-" + std::to_string(++made));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `content` to the file `name` in the folder; gives its path.
    std::string write(const std::string& name, const std::string& content) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    bool empty() const { return std::filesystem::is_empty(path_); }

private:
    std::filesystem::path path_;
};

}  // namespace host_test
