// The broken studio files of the studio reader's table: each row a file and the first
// problem it gives after the file's path. Shared by studio_config_test.cpp and the
// session fuzzer's seed writer.
#pragma once

#include <string>

namespace studio_config_cases {

// A studio file around the given devices, each line numbered as in the file: the
// first device is on line 4.
inline std::string studioWith(const std::string& devices, const std::string& instances = "") {
    return "<studio>\n<instances id=\"instances\">" + instances + "</instances>\n<devices id=\"devices\">\n" + devices +
           "</devices></studio>\n";
}

// The name and the problem are pointers to string literals and need no owner, while the content is
// a std::string because most rows put it together at run time.
struct BrokenStudio {
    // Unique, and made of letters only: GoogleTest wants the names of parameterized tests unique
    // and without spaces or punctuation.
    const char* name;
    // The text of the whole file, not just the broken element. Rows that need a wrong root, a
    // repeated list, unclosed tags or an empty file write it out themselves instead of calling
    // studioWith().
    std::string content;
    // Compared for equality, so the colon and line number in front belong to it, and a change of
    // wording in the reader has to be made here too. Later problems of the same file are not
    // compared.
    const char* problem;  // the whole first problem after "<folder>/studio.xml"
};

// Many rows stand one step outside a limit: input 9 of 8 points, a delay of 60001, slot index
// 65536, a text of 1025 bytes. Other numbers are far outside; the twenty digits of PointsBeyondInt
// do not even fit 64 bits and must still count as out of range, not as no number. Doubles are
// found by value, so "0301" repeats "301" and the message gives the plain number. A double is
// reported on the line of the second element and names the line of the first.
inline const BrokenStudio brokenStudios[] = {
    {"PointsHuge", studioWith("<device id=\"301\" kind=\"gpi\" points=\"100000000\"/>\n"),
     ":4: <device> points=\"100000000\" is out of range (1 to 65536)"},
    {"PointsBeyondInt", studioWith("<device id=\"301\" kind=\"gpi\" points=\"99999999999999999999\"/>\n"),
     ":4: <device> points=\"99999999999999999999\" is out of range (1 to 65536)"},
    {"PointsNegative", studioWith("<device id=\"301\" kind=\"gpi\" points=\"-48\"/>\n"),
     ":4: <device> points=\"-48\" is out of range (1 to 65536)"},
    {"PointsMissing", studioWith("<device id=\"301\" kind=\"gpi\"/>\n"), ":4: <device> needs the attribute points"},
    {"IdNotANumber", studioWith("<device id=\"12a\" kind=\"info\"/>\n"), ":4: <device> id=\"12a\" is not a number"},
    {"IdZero", studioWith("<device id=\"0\" kind=\"info\"/>\n"), ":4: <device> id=\"0\" is out of range (1 to 65535)"},
    {"IdMissing", studioWith("<device kind=\"info\"/>\n"), ":4: <device> needs the attribute id"},
    {"IdTwice", studioWith("<device id=\"301\" kind=\"info\"/>\n<device id=\"301\" kind=\"gpi\" points=\"8\"/>\n"),
     ":5: <device> id=\"301\" appears twice (first at line 4)"},
    {"IdTwiceSpelledApart", studioWith("<device id=\"301\" kind=\"info\"/>\n<device id=\"0301\" kind=\"info\"/>\n"),
     ":5: <device> id=\"301\" appears twice (first at line 4)"},
    {"KindUnknown", studioWith("<device id=\"3\" kind=\"mixer\"/>\n"),
     ":4: <device> kind=\"mixer\" is not router, info or gpi"},
    {"InstanceDeviceNotANumber", studioWith("", "<instance name=\"A\" device=\"x\" index=\"1\"/>"),
     ":2: <instance> device=\"x\" is not a number"},
    {"InstanceIndexNegative", studioWith("", "<instance name=\"A\" device=\"1\" index=\"-1\"/>"),
     ":2: <instance> index=\"-1\" is out of range (0 to 65535)"},
    {"EmberPortNotANumber", studioWith("<device id=\"2\" kind=\"info\" ember-port=\"x\" ember-path=\"1\"/>\n"),
     ":4: <device> ember-port=\"x\" is not a number"},
    {"EmberPortZero", studioWith("<device id=\"2\" kind=\"info\" ember-port=\"0\" ember-path=\"1\"/>\n"),
     ":4: <device> ember-port=\"0\" is out of range (1 to 65535)"},
    {"EmberAddressNoName",
     studioWith("<device id=\"2\" kind=\"info\" ember-address=\"studio b\" ember-port=\"9000\" "
                "ember-path=\"1\"/>\n"),
     ":4: <device> ember-address=\"studio b\": 'studio b' is no IP address or host name"},
    // .invalid never resolves (RFC 6761): refused now rather than retried for ever.
    {"EmberAddressResolvesToNothing",
     studioWith("<device id=\"2\" kind=\"info\" ember-address=\"nosuch.invalid\" "
                "ember-port=\"9000\" ember-path=\"1\"/>\n"),
     ":4: <device> ember-address=\"nosuch.invalid\": cannot resolve 'nosuch.invalid': Host not found (authoritative)"},
    {"EmberPathMissing", studioWith("<device id=\"2\" kind=\"info\" ember-port=\"9000\"/>\n"),
     ":4: <device> ember-path=\"\" is not a dotted path of numbers (\"1.1\")"},
    {"EmberPathNotDotted", studioWith("<device id=\"2\" kind=\"info\" ember-port=\"9000\" ember-path=\"1..2\"/>\n"),
     ":4: <device> ember-path=\"1..2\" is not a dotted path of numbers (\"1.1\")"},
    {"InstanceNameMissing", studioWith("", "<instance device=\"1\" index=\"1\"/>"),
     ":2: <instance> needs the attribute name"},
    {"FollowBeyondThePoints",
     studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\">\n<follows id=\"follows\">\n"
                "<follow input=\"9\" output=\"1\" delay=\"10\"/></follows></device>\n"),
     ":6: <follow> input=\"9\" is out of range (1 to 8)"},
    {"FollowDelayTooLong",
     studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\">\n<follows id=\"follows\">\n"
                "<follow input=\"5\" output=\"1\" delay=\"60001\"/></follows></device>\n"),
     ":6: <follow> delay=\"60001\" is out of range (0 to 60000)"},
    {"FollowFaultUnknown",
     studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\">\n<follows id=\"follows\">\n"
                "<follow input=\"5\" output=\"1\" delay=\"10\" fault=\"flaky\"/></follows></device>\n"),
     ":6: <follow> fault=\"flaky\" is not none, stuck or alternate"},
    {"FollowInputTwice",
     studioWith("<device id=\"2\" kind=\"gpi\" points=\"8\">\n<follows id=\"follows\">\n"
                "<follow input=\"5\" output=\"1\" delay=\"10\"/>\n<follow input=\"5\" output=\"2\" delay=\"10\"/>"
                "</follows></device>\n"),
     ":7: <follow> input=\"5\" appears twice (first at line 6)"},
    {"SourceTwice",
     studioWith("<device id=\"2\" kind=\"router\">\n<sources id=\"sources\">\n<source number=\"1\" name=\"A\"/>\n"
                "<source number=\"1\" name=\"B\"/></sources></device>\n"),
     ":7: <source> number=\"1\" appears twice (first at line 6)"},
    {"DestinationSourceMissing",
     studioWith("<device id=\"2\" kind=\"router\">\n<destinations id=\"destinations\">\n"
                "<destination index=\"1\" name=\"A\"/></destinations></device>\n"),
     ":6: <destination> needs the attribute source"},
    {"SlotIndexTooLarge",
     studioWith("<device id=\"2\" kind=\"info\">\n<slots id=\"slots\">\n<slot index=\"65536\" text=\"\"/>"
                "</slots></device>\n"),
     ":6: <slot> index=\"65536\" is out of range (0 to 65535)"},
    {"SlotValueNameEmpty",
     studioWith(
         "<device id=\"2\" kind=\"info\">\n<slots id=\"slots\">\n<slot index=\"1\" text=\"0\" values=\"off||on\"/>"
         "</slots></device>\n"),
     ":6: <slot> values=\"off||on\" has an empty name"},
    {"SlotTextTooLong",
     studioWith("<device id=\"2\" kind=\"info\">\n<slots id=\"slots\">\n<slot index=\"1\" text=\"" +
                std::string(1025, 'x') + "\"/></slots></device>\n"),
     ":6: <slot> text of 1025 bytes is over the limit of 1024"},
    {"SlotsTooMany",
     studioWith("<device id=\"2\" kind=\"info\">\n<slots id=\"slots\">" +
                [] {
                    std::string slots;
                    for (int index = 1; index <= 1025; ++index) {
                        // Each slot gets its own index, well below 65535, and an empty text, so
                        // that neither a double, a range nor a text length gives an earlier
                        // problem than the count.
                        slots += "<slot index=\"" + std::to_string(index) + "\" text=\"\"/>";
                    }
                    return slots;
                }() +
                "</slots></device>\n"),
     ":5: <slot> is one more than the 1024 slots a driver holds"},
    {"ListTwice", "<studio>\n<devices id=\"devices\"/>\n<devices id=\"devices\"/></studio>",
     ":3: <devices> id=\"devices\" appears twice (first at line 2)"},
    {"Malformed", "<studio>\n<devices id=\"devices\">\n</studio>", ":3: Start-end tags mismatch"},
    {"Empty", "", ":1: No document element found"},
    {"WrongRoot", "<screen/>", ":1: <screen> is not <studio>, the root element of a studio"},
};

}  // namespace studio_config_cases
