/*
 * Runs the shared object check over spoiled copies of a real library, and once over that library
 * untouched. Each table row turns the library's bytes into a broken file in a scratch folder,
 * which is opened and checked like any other. A refusal has to quote the path and hold the row's
 * text, while the whole library must give no failure.
 */
#include "host/shared_object_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <elf.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <variant>

#include "tests/host/scratch_folder.h"
#include "tests/support/row_name.h"

namespace {

using namespace orva::host;
using ::testing::HasSubstr;

// A real shared object of this build, as bytes.
std::string realLibrary() {
    std::ifstream in(ORVA_NO_FACTORY_LIBRARY, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The check of the file at `path`, opened as the loader opens it.
Failure checkFile(const std::string& path) {
    // Opening can refuse on its own. That message is returned like a failed check, so only the
    // text tells the two apart.
    auto opened = orva::RegularFile::open(path, componentSizeLimit);
    if (const auto* refusal = std::get_if<orva::FileRefusal>(&opened)) {
        return refusal->message;
    }
    return checkSharedObject(std::get<orva::RegularFile>(opened));
}

struct BrokenLibrary {
    const char* name;
    std::function<std::string(std::string)> spoil;  // from the real library's bytes
    const char* failure;
};

// The cuts end in different parts: 40 bytes are less than an ELF header of either class (52 or
// 64), while 100 bytes hold the header but not the program headers behind it.
const BrokenLibrary brokenLibraries[] = {
    {"CutAt4096", [](std::string bytes) { return bytes.substr(0, 4096); }, "is cut short: segment"},
    {"CutInsideTheProgramHeaders", [](std::string bytes) { return bytes.substr(0, 100); },
     "is cut short: its program headers end at byte"},
    {"CutInsideTheHeader", [](std::string bytes) { return bytes.substr(0, 40); }, "too short for an ELF header (40"},
    {"Empty", [](std::string) { return std::string(); }, "too short for an ELF header (0"},
    {"NoElf", [](std::string) { return std::string(200, 'x'); }, "is not an ELF file"},
    {"OtherClass",
     [](std::string bytes) {
         // The class this build does not have: a 64-bit build writes ELFCLASS32.
         const char otherClass = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
         return bytes.replace(EI_CLASS, 1, 1, otherClass);
     },
     "another class or byte order"},
    {"AnExecutable",
     [](std::string bytes) {
         // The braces make a string of two characters, ET_EXEC and 0; parentheses would mean two
         // zero bytes.
         return bytes.replace(16, 2, std::string{ET_EXEC, 0});  // e_type, little-endian
     },
     "is not an ELF shared object"},
};

class SharedObjectCheck : public ::testing::TestWithParam<BrokenLibrary> {};

TEST_P(SharedObjectCheck, RefusesNamingTheFile) {
    const host_test::ScratchFolder folder("elf-check");
    const std::string path = folder.write("t.so", GetParam().spoil(realLibrary()));
    const Failure failure = checkFile(path);
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("'" + path + "'"));
    EXPECT_THAT(*failure, HasSubstr(GetParam().failure));
}

INSTANTIATE_TEST_SUITE_P(Files, SharedObjectCheck, ::testing::ValuesIn(brokenLibraries), rowName);

TEST(SharedObjectCheckTakes, AWholeLibrary) {
    const Failure failure = checkFile(ORVA_NO_FACTORY_LIBRARY);
    EXPECT_FALSE(failure) << *failure;
}

}  // namespace
