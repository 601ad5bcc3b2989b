// What RegularFile makes of each kind of file a name can lead to. Every row runs on a
// thread of its own and must be answered within a bound, so that a name that makes the
// open or the read wait fails the row instead of hanging the suite.
#include "hostlib/regular_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <variant>

#include "tests/support/row_name.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A fresh folder of the test's own, removed with what is in it.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "orva_regular_file_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

void write(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// What the path leads to, made in the folder; gives the path to open. `between` runs
// after the open and before the read.
struct SpecialFile {
    const char* name;
    std::function<std::string(const Folder&)> make;
    const char* refusal;  // a piece of it; "" for a file that is read
    std::function<void(const std::string&)> between = [](const std::string&) {};
    bool missing = false;
};

const SpecialFile specialFiles[] = {
    {"RegularFile",
     [](const Folder& folder) {
         write(folder / "a.xml", "<a/>");
         return (folder / "a.xml").string();
     },
     ""},
    {"EmptyFile",
     [](const Folder& folder) {
         write(folder / "a.xml", "");
         return (folder / "a.xml").string();
     },
     ""},
    {"Missing", [](const Folder& folder) { return (folder / "nothing.xml").string(); },
     "cannot open '$': No such file or directory", [](const std::string&) {}, true},
    {"FifoWithoutWriter",
     [](const Folder& folder) {
         mkfifo((folder / "fifo").c_str(), 0600);
         return (folder / "fifo").string();
     },
     "'$' is a FIFO (named pipe), not a regular file"},
    {"SymlinkToFifo",
     [](const Folder& folder) {
         mkfifo((folder / "fifo").c_str(), 0600);
         fs::create_symlink(folder / "fifo", folder / "link.xml");
         return (folder / "link.xml").string();
     },
     "'$' is a FIFO (named pipe), not a regular file"},
    {"Folder",
     [](const Folder& folder) {
         fs::create_directory(folder / "Home.orva_ui");
         return (folder / "Home.orva_ui").string();
     },
     "'$' is a folder, not a regular file"},
    {"CharacterDevice", [](const Folder&) { return std::string("/dev/zero"); },
     "'$' is a character device, not a regular file"},
    // No terminal to open, or one that is a character device: a refusal either way.
    {"Terminal", [](const Folder&) { return std::string("/dev/tty"); }, "'/dev/tty'"},
    {"TooLarge",
     [](const Folder& folder) {
         write(folder / "big.xml", "");
         fs::resize_file(folder / "big.xml", orva::RegularFile::textLimit + 1);
         return (folder / "big.xml").string();
     },
     "'$' has 67108865 bytes, more than the 67108864 it may have"},
    {"GrowsDuringTheRead",
     [](const Folder& folder) {
         write(folder / "grows.xml", "<a/>");
         return (folder / "grows.xml").string();
     },
     "'$' changed while it was read (it had 4 bytes when opened)",
     [](const std::string& path) { std::ofstream(path, std::ios::app) << "<b/>"; }},
    {"ShrinksDuringTheRead",
     [](const Folder& folder) {
         write(folder / "shrinks.xml", "<a/><b/>");
         return (folder / "shrinks.xml").string();
     },
     "'$' changed while it was read (it had 8 bytes when opened)",
     [](const std::string& path) { fs::resize_file(path, 2); }},
};

struct Outcome {
    std::string content;
    orva::FileRefusal refusal;
    bool refused = false;
};

Outcome openAndRead(const std::string& path, const std::function<void(const std::string&)>& between) {
    auto opened = orva::RegularFile::open(path, orva::RegularFile::textLimit);
    if (auto* refusal = std::get_if<orva::FileRefusal>(&opened)) {
        return {{}, *refusal, true};
    }
    between(path);
    auto content = std::get<orva::RegularFile>(opened).read();
    if (auto* refusal = std::get_if<orva::FileRefusal>(&content)) {
        return {{}, *refusal, true};
    }
    return {std::get<std::string>(content), {}, false};
}

std::string withPath(std::string text, const std::string& path) {
    if (const std::size_t at = text.find('$'); at != std::string::npos) {
        text.replace(at, 1, path);
    }
    return text;
}

class RegularFileOpen : public ::testing::TestWithParam<SpecialFile> {};

TEST_P(RegularFileOpen, TakesOnlyARegularFileAndNeverWaits) {
    const Folder folder;
    const SpecialFile& row = GetParam();
    const std::string path = row.make(folder);
    // On a thread of its own, left behind if it hangs: the process still ends.
    std::packaged_task<Outcome()> task([path, between = row.between] { return openAndRead(path, between); });
    std::future<Outcome> answer = task.get_future();
    std::thread(std::move(task)).detach();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "'" << path << "' hung";
    const Outcome outcome = answer.get();
    if (*row.refusal == 0) {
        ASSERT_FALSE(outcome.refused) << outcome.refusal.message;
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(outcome.content, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        return;
    }
    ASSERT_TRUE(outcome.refused);
    EXPECT_THAT(outcome.refusal.message, HasSubstr(withPath(row.refusal, path)));
    EXPECT_EQ(outcome.refusal.missing, row.missing);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegularFileOpen, ::testing::ValuesIn(specialFiles), rowName);

// The descriptor's path is the checked file itself, whatever becomes of the name.
TEST(RegularFileDescriptorPath, StaysTheCheckedFileWhenTheNameIsReplaced) {
    const Folder folder;
    write(folder / "a.xml", "first");
    auto opened = orva::RegularFile::open((folder / "a.xml").string(), 100);
    ASSERT_TRUE(std::holds_alternative<orva::RegularFile>(opened));
    fs::remove(folder / "a.xml");
    mkfifo((folder / "a.xml").c_str(), 0600);
    std::ifstream again(std::get<orva::RegularFile>(opened).descriptorPath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), "first");
}

}  // namespace
