#include "host/debug_output_follower.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/host/scratch_folder.h"
#include "tests/support/row_name.h"

namespace {

using namespace orva::host;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Sets TMPDIR for one test and puts back what was there.
class TemporaryFolderSetting {
public:
    explicit TemporaryFolderSetting(const std::string& value) {
        if (const char* old = std::getenv("TMPDIR")) {
            old_ = old;
        }
        setenv("TMPDIR", value.c_str(), 1);
    }
    ~TemporaryFolderSetting() {
        if (old_) {
            setenv("TMPDIR", old_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

private:
    std::optional<std::string> old_;
};

// The file has no name from the start: nothing is left in the folder, whatever ends
// the host, and the component still writes through the variable's path.
TEST(DebugOutputFollower, LeavesNoFileInTheTemporaryFolder) {
    const host_test::ScratchFolder folder("debug-output");
    const TemporaryFolderSetting setting(folder.path().string());
    {
        DebugOutputFollower follower;
        ASSERT_FALSE(follower.start());
        EXPECT_TRUE(folder.empty());
        const char* path = std::getenv("ORVA_DEBUG_OUTPUT");
        ASSERT_NE(path, nullptr);
        EXPECT_THAT(path, StartsWith("/proc/self/fd/"));
        std::FILE* component = std::fopen(path, "a");
        ASSERT_NE(component, nullptr);
        std::fputs("first\nsecond", component);
        std::fflush(component);
        EXPECT_THAT(follower.takeNew(), ElementsAre("first", "second"));
        std::fputs(" more\n", component);
        std::fclose(component);
        EXPECT_THAT(follower.takeNew(), ElementsAre(" more"));
    }
    EXPECT_EQ(std::getenv("ORVA_DEBUG_OUTPUT"), nullptr);
    EXPECT_TRUE(folder.empty());
}

struct UnusableFolder {
    const char* name;
    const char* inside;  // a path in the scratch folder; made a file when it ends in ".txt"
};

const UnusableFolder unusableFolders[] = {
    {"Missing", "nonexistent"},
    {"AFile", "file.txt"},
};

class DebugOutputFollowerRefuses : public ::testing::TestWithParam<UnusableFolder> {};

TEST_P(DebugOutputFollowerRefuses, AnUnusableTemporaryFolderNamingIt) {
    const host_test::ScratchFolder folder("debug-output");
    std::string path = (folder.path() / GetParam().inside).string();
    if (path.ends_with(".txt")) {
        path = folder.write(GetParam().inside, "not a folder");
    }
    const TemporaryFolderSetting setting(path);
    DebugOutputFollower follower;
    const Failure failure = follower.start();
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("in the temporary folder '" + path + "' (TMPDIR)"));
    EXPECT_THAT(follower.takeNew(), ElementsAre());
}

INSTANTIATE_TEST_SUITE_P(Folders, DebugOutputFollowerRefuses, ::testing::ValuesIn(unusableFolders), rowName);

}  // namespace
