#include "validate/validation_run.h"

#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "tests/support/row_name.h"

namespace orva::validate {
namespace {

struct SafeRow {
    const char* name;
    std::string text;
    std::string safe;
};

const SafeRow safeRows[] = {
    {"AsciiKept", "RR 101 1 2", "RR 101 1 2"},
    {"TabAndLineFeedKept", "a\tb\nc", "a\tb\nc"},
    {"ControlEscaped", "a\x1b[0m\r", "a\\x1b[0m\\x0d"},
    {"DeleteEscaped", "a\x7f", "a\\x7f"},
    {"TwoByteKept", "caf\xc3\xa9", "caf\xc3\xa9"},
    {"FourByteKept", "\xf0\x9f\x8e\xa5", "\xf0\x9f\x8e\xa5"},
    {"LoneByteEscaped", "\xff x", "\\xff x"},
    {"OverlongEscaped", "\xc0\xaf", "\\xc0\\xaf"},
    {"SurrogateEscaped", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"PastTheLastPointEscaped", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"CutShortEscaped", "\xe2\x82", "\\xe2\\x82"},
    {"C1ControlEscaped", "\xc2\x85", "\\xc2\\x85"},
};

class XmlSafeTest : public testing::TestWithParam<SafeRow> {};

TEST_P(XmlSafeTest, EscapesWhatXmlCannotHold) { EXPECT_EQ(xmlSafe(GetParam().text), GetParam().safe); }

INSTANTIATE_TEST_SUITE_P(Table, XmlSafeTest, testing::ValuesIn(safeRows), rowName);

// A failure text with bytes of a component's own (a query text not in UTF-8) gives a
// report an XML parser reads, the bytes shown escaped.
TEST(WriteJunit, ReportOfNonUtf8FailureIsWellFormed) {
    CheckResult failed;
    failed.name = "calls";
    failed.outcome = Outcome::Fail;
    failed.verdict.failures = {"RR takes 3 or more fields in: \"RR \xff\xfe\x01\""};
    failed.verdict.output = "component wrote \x1b[31m\xc3\x28";
    const std::string path = testing::TempDir() + "validation_run_test.xml";
    Options options;
    options.library = "lib\xff.so";
    ASSERT_EQ(writeJunit(path, options, {failed}), "");
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    ASSERT_TRUE(parsed) << parsed.description();
    const pugi::xml_node testcase = document.select_node("//testcase").node();
    EXPECT_STREQ(testcase.child("failure").attribute("message").value(),
                 "RR takes 3 or more fields in: \"RR \\xff\\xfe\\x01\"");
    EXPECT_THAT(testcase.child_value("system-out"), testing::HasSubstr("\\x1b[31m\\xc3("));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace orva::validate
