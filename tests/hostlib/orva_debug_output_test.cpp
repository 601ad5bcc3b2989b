#include "hostlib/orva_debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void collect(const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->emplace_back(text); }

class DebugSink : public testing::Test {
protected:
    void SetUp() override { orva_set_debug_sink(collect, &received); }
    void TearDown() override { orva_set_debug_sink(nullptr, nullptr); }
    std::vector<std::string> received;
};

TEST_F(DebugSink, ReceivesEachTextAsGiven) {
    OutputDebugStringA("first");
    OutputDebugStringA("second line\n");
    OutputDebugStringA("");
    EXPECT_EQ(received, (std::vector<std::string>{"first", "second line\n", ""}));
}

TEST_F(DebugSink, NullTextIsIgnored) {
    OutputDebugStringA(nullptr);
    EXPECT_TRUE(received.empty());
}

// Where the text goes without a sink depends on state read once per process, so these
// run in a fresh copy of the test program.
class DebugDefault : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DebugDefault, AppendsToNamedFileAndFlushesEachText) {
    // Named after this program, so that the copy running the statement finds the same
    // file and two build folders testing at once do not share it.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("orva_debug_output_test_" +
         std::to_string(std::hash<std::string>{}(std::filesystem::read_symlink("/proc/self/exe"))));
    const std::filesystem::path later = file.string() + ".later";
    std::ofstream(file, std::ios::binary) << "earlier|";
    EXPECT_EXIT(
        {
            // Set after start-up: the variable is read at the first text.
            setenv("ORVA_DEBUG_OUTPUT", file.c_str(), 1);
            OutputDebugStringA("one");
            const bool flushed = contentsOf(file) == "earlier|one";
            // The file stays the one opened first.
            setenv("ORVA_DEBUG_OUTPUT", later.c_str(), 1);
            OutputDebugStringA(nullptr);
            OutputDebugStringA("two");
            // _Exit skips every stdio flush: the file must already hold both texts.
            std::_Exit(flushed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(contentsOf(file), "earlier|onetwo");
    EXPECT_FALSE(std::filesystem::exists(later));
    std::filesystem::remove(file);
    std::filesystem::remove(later);
}

TEST_F(DebugDefault, WritesToStandardErrorWithoutFile) {
    EXPECT_EXIT(
        {
            unsetenv("ORVA_DEBUG_OUTPUT");
            OutputDebugStringA("to standard error");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^to standard error$");
}

TEST_F(DebugDefault, UnopenableFileFallsBackToStandardError) {
    EXPECT_EXIT(
        {
            setenv("ORVA_DEBUG_OUTPUT", "/nonexistent-folder/debug.txt", 1);
            OutputDebugStringA("still shown");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^still shown$");
}

TEST_F(DebugDefault, NullSinkRestoresDefault) {
    EXPECT_EXIT(
        {
            unsetenv("ORVA_DEBUG_OUTPUT");
            std::vector<std::string> received;
            orva_set_debug_sink(collect, &received);
            orva_set_debug_sink(nullptr, nullptr);
            OutputDebugStringA("after reset");
            std::_Exit(received.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^after reset$");
}

}  // namespace
