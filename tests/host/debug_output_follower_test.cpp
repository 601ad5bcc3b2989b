#include "host/debug_output_follower.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "hostlib/orva_debug_output.h"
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

// The component's side of the two files, as its copy of OutputDebugStringA opens them.
orva::DebugOutputWriter componentWriter() {
    return {std::getenv(orva::debugOutputVariable), std::getenv(orva::debugWritesVariable)};
}

// The files have no name from the start: nothing is left in the folder, whatever ends
// the host, and the component still writes through the variables' paths.
TEST(DebugOutputFollower, LeavesNoFileInTheTemporaryFolder) {
    const host_test::ScratchFolder folder("debug-output");
    const TemporaryFolderSetting setting(folder.path().string());
    {
        DebugOutputFollower follower;
        ASSERT_FALSE(follower.start());
        EXPECT_TRUE(folder.empty());
        for (const char* variable : {orva::debugOutputVariable, orva::debugWritesVariable}) {
            const char* path = std::getenv(variable);
            ASSERT_NE(path, nullptr) << variable;
            EXPECT_THAT(path, StartsWith("/proc/self/fd/")) << variable;
        }
        orva::DebugOutputWriter component(componentWriter());
        ASSERT_TRUE(component.write("first\nsecond"));
        EXPECT_THAT(follower.takeNew(), ElementsAre("first", "second"));
        ASSERT_TRUE(component.write(" more\n"));
        EXPECT_THAT(follower.takeNew(), ElementsAre(" more"));
    }
    EXPECT_EQ(std::getenv(orva::debugOutputVariable), nullptr);
    EXPECT_EQ(std::getenv(orva::debugWritesVariable), nullptr);
    EXPECT_TRUE(folder.empty());
}

// The count says when to read: text written without bumping it waits, unread, for the
// next counted text, and comes out before it.
TEST(DebugOutputFollower, ReadsOnlyOnceTheCountHasMoved) {
    const host_test::ScratchFolder folder("debug-output");
    const TemporaryFolderSetting setting(folder.path().string());
    DebugOutputFollower follower;
    ASSERT_FALSE(follower.start());
    orva::DebugOutputWriter uncounted(std::getenv(orva::debugOutputVariable), nullptr);
    orva::DebugOutputWriter component(componentWriter());
    ASSERT_TRUE(uncounted.write("uncounted\n"));
    EXPECT_FALSE(follower.hasNew());
    EXPECT_THAT(follower.takeNew(), ElementsAre());
    ASSERT_TRUE(component.write("counted\n"));
    EXPECT_TRUE(follower.hasNew());
    EXPECT_THAT(follower.takeNew(), ElementsAre("uncounted", "counted"));
    EXPECT_FALSE(follower.hasNew());
}

// What has been read costs no disk: a chatty component's megabytes, each text taken as
// it comes, never occupy more than a few blocks.
TEST(DebugOutputFollower, GivesBackTheSpaceOfWhatItRead) {
    const host_test::ScratchFolder folder("debug-output");
    const TemporaryFolderSetting setting(folder.path().string());
    DebugOutputFollower follower;
    ASSERT_FALSE(follower.start());
    orva::DebugOutputWriter component(componentWriter());
    const std::string text(4095, 'x');
    const std::string written = text + "\n";
    constexpr int texts = 1000;  // 4 MB
    struct stat file {};
    long long mostBlocks = 0;
    for (int n = 0; n < texts; ++n) {
        ASSERT_TRUE(component.write(written.c_str()));
        ASSERT_THAT(follower.takeNew(), ElementsAre(text)) << "text " << n;
        ASSERT_EQ(stat(std::getenv(orva::debugOutputVariable), &file), 0);
        mostBlocks = std::max<long long>(mostBlocks, file.st_blocks);
    }
    constexpr long long bound = 64 * 1024 / 512;  // st_blocks counts 512-byte units
    EXPECT_LE(mostBlocks, bound);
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
