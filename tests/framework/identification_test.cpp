// The identification text is carried by every binary that uses the framework base,
// this test program included, where a tool such as `strings` finds it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/test_panel.h"

namespace {

// The expected text is joined at run time from its fields, so that the test's own
// constants cannot be what it finds.
std::string expectedIdentification() {
    const char* const fields[] = {"ORVA_SIG",        "name=orva_script_helper", "type=LIB",
                                  "version=4.8.6.0", "date=16/06/2017",         "author=Studio C panel project"};
    std::string text;
    for (const char* field : fields) {
        text += (text.empty() ? "" : ",") + std::string(field);
    }
    return text;
}

TEST(IdentificationTest, TextIsInTheLinkedBinary) {
    const TestPanel panel(nullptr);  // this program links the framework base
    std::ifstream self("/proc/self/exe", std::ios::binary);
    ASSERT_TRUE(self) << "cannot read /proc/self/exe";
    const std::string image((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());

    EXPECT_NE(image.find(expectedIdentification()), std::string::npos);
}

}  // namespace
