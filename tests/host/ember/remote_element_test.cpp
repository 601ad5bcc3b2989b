#include "host/ember/remote_element.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "ember/glow_text.h"
#include "tests/host/ember/studio_tree_cases.h"
#include "tests/support/row_name.h"

namespace orva::host::emberplus::test {
namespace {

using glow::Path;
using Update = RemoteElement::Update;

glow::Parameter valued(glow::Address address, glow::Value value) {
    glow::ParameterContents contents;
    contents.value = std::move(value);
    return glow::Parameter{std::move(address), std::move(contents), std::nullopt};
}
glow::Matrix routed(glow::Address address, std::int32_t target, std::vector<std::uint32_t> sources) {
    return glow::Matrix{
        std::move(address), std::nullopt,
        std::nullopt,       std::nullopt,
        std::nullopt,       std::vector<glow::Connection>{{target, std::move(sources), std::nullopt, std::nullopt}}};
}
glow::Node holding(glow::Address address, glow::ElementCollection children) {
    return glow::Node{std::move(address), std::nullopt, std::move(children)};
}

struct AbsorbCase {
    const char* name;
    DeviceKind kind;
    Path path;
    glow::Root root;
    std::vector<Update> updates;
    bool listed;
    std::optional<std::string> wrongKind = std::nullopt;
};

glow::Parameter typed(glow::Address address, glow::ParameterType type) {
    glow::ParameterContents contents;
    contents.type = type;
    return glow::Parameter{std::move(address), std::move(contents), std::nullopt};
}
glow::Parameter enumerated(glow::Address address, std::int64_t value) {
    glow::ParameterContents contents;
    contents.value = value;
    contents.enumeration = "off\non";
    return glow::Parameter{std::move(address), std::move(contents), std::nullopt};
}

const AbsorbCase absorbCases[] = {
    {"QualifiedMatrix", DeviceKind::Router, {1, 1}, rootOf(routed(Path{1, 1}, 12, {3})), {{12, 3, ""}}, true},
    {"MatrixNestedByNumber", DeviceKind::Router, {1, 1}, rootOf(holding(1, {routed(1, 12, {5})})), {{12, 5, ""}}, true},
    {"NoSourceIsSourceZero", DeviceKind::Router, {1, 1}, rootOf(routed(Path{1, 1}, 4, {})), {{4, 0, ""}}, true},
    {"AnotherMatrixIsNotOurs", DeviceKind::Router, {1, 1}, rootOf(routed(Path{2, 1}, 4, {1})), {}, false},
    {"NodeWithItsChildrenInside",
     DeviceKind::Gpi,
     {3},
     rootOf(holding(Path{3}, {valued(1, true), valued(2, false)})),
     {{1, 1, ""}, {2, 0, ""}},
     true},
    {"EachChildQualified", DeviceKind::Gpi, {3}, rootOf(valued(Path{3, 40}, true)), {{40, 1, ""}}, true},
    {"NestedFromTheRoot", DeviceKind::Gpi, {3}, rootOf(holding(3, {valued(7, std::int64_t{1})})), {{7, 1, ""}}, true},
    {"AnEmptyNodeIsListed", DeviceKind::Gpi, {3}, rootOf(holding(Path{3}, {})), {}, true},
    {"GrandchildrenAreNotPoints", DeviceKind::Gpi, {3}, rootOf(valued(Path{3, 1, 1}, true)), {}, false},
    {"AQualifiedPointWithAStringIsOfTheWrongKind",
     DeviceKind::Gpi,
     {3},
     rootOf(valued(Path{3, 2}, std::string("on"))),
     {},
     false,
     "ember-path 3 holds 3.2, a string parameter; a GPI device needs booleans"},
    {"SlotText", DeviceKind::Info, {2}, rootOf(valued(Path{2, 1}, std::string("1"))), {{1, 0, "1"}}, true},
    {"SlotFromAnInteger", DeviceKind::Info, {2}, rootOf(valued(Path{2, 1}, std::int64_t{5})), {{1, 0, "5"}}, true},
    {"AStreamIsNoAnswer", DeviceKind::Info, {2}, glow::Root{glow::StreamCollection{}}, {}, false},
    {"SlotFromAnEnumeration", DeviceKind::Info, {2}, rootOf(holding(Path{2}, {enumerated(1, 1)})), {{1, 0, "1"}}, true},
    {"RouterAtANode",
     DeviceKind::Router,
     {1, 1},
     rootOf(holding(Path{1, 1}, {})),
     {},
     false,
     "ember-path 1.1 is a node; a router needs a matrix"},
    {"RouterAtANodeListedByItsChildren",
     DeviceKind::Router,
     {2},
     rootOf(valued(Path{2, 1}, std::string("0"))),
     {},
     false,
     "ember-path 2 holds 2.1, a parameter; a router needs a matrix"},
    {"GpiAtAMatrix",
     DeviceKind::Gpi,
     {3},
     rootOf(routed(Path{3}, 1, {1})),
     {},
     false,
     "ember-path 3 is a matrix; a GPI device needs a node of booleans"},
    {"InfoAtAParameter",
     DeviceKind::Info,
     {2, 1},
     rootOf(valued(Path{2, 1}, std::string("0"))),
     {},
     false,
     "ember-path 2.1 is a parameter; an information driver needs a node of strings"},
    {"GpiAtStrings",
     DeviceKind::Gpi,
     {2},
     rootOf(holding(Path{2}, {valued(1, true), valued(2, std::string("x"))})),
     {},
     false,
     "ember-path 2 holds 2.2, a string parameter; a GPI device needs booleans"},
    {"InfoAtBooleans",
     DeviceKind::Info,
     {3},
     rootOf(holding(Path{3}, {valued(1, false)})),
     {},
     false,
     "ember-path 3 holds 3.1, a boolean parameter; an information driver needs strings"},
    {"GpiAtAnEnumeration",
     DeviceKind::Gpi,
     {3},
     rootOf(holding(Path{3}, {enumerated(1, 1)})),
     {},
     false,
     "ember-path 3 holds 3.1, an enumeration parameter; a GPI device needs booleans"},
    {"TypeWithoutValueCounts",
     DeviceKind::Info,
     {3},
     rootOf(holding(Path{3}, {typed(1, glow::ParameterType::Octets)})),
     {},
     false,
     "ember-path 3 holds 3.1, an octets parameter; an information driver needs strings"},
};

class AbsorbTest : public testing::TestWithParam<AbsorbCase> {};

TEST_P(AbsorbTest, ReadsTheUpdates) {
    const AbsorbCase& row = GetParam();
    const RemoteElement::Reading reading = RemoteElement(row.kind, row.path).absorb(row.root);
    EXPECT_EQ(reading.updates, row.updates);
    EXPECT_EQ(reading.listed, row.listed);
    EXPECT_EQ(reading.wrongKind, row.wrongKind);
}

INSTANTIATE_TEST_SUITE_P(Table, AbsorbTest, testing::ValuesIn(absorbCases), rowName);

glow::Parameter accessed(glow::Address address, glow::Value value, std::optional<glow::ParameterAccess> access) {
    glow::Parameter parameter = valued(std::move(address), std::move(value));
    parameter.contents->access = access;
    return parameter;
}
glow::Matrix answered(glow::Address address, std::int32_t target, std::uint32_t source,
                      glow::ConnectionDisposition disposition) {
    return glow::Matrix{
        std::move(address), std::nullopt, std::nullopt,
        std::nullopt,       std::nullopt, std::vector<glow::Connection>{{target, {source}, std::nullopt, disposition}}};
}

// What a refusal is told from: the access a message gives, and the takes it locked.
struct WritingCase {
    const char* name;
    DeviceKind kind;
    Path path;
    glow::Root root;
    std::map<int, bool> writable;
    std::set<int> locked;
};

const WritingCase writingCases[] = {
    {"ReadOnlyPoint",
     DeviceKind::Gpi,
     {3},
     rootOf(accessed(Path{3, 39}, false, glow::ParameterAccess::Read)),
     {{39, false}},
     {}},
    {"NoAccessIsReadOnly",
     DeviceKind::Gpi,
     {3},
     rootOf(accessed(Path{3, 39}, false, glow::ParameterAccess::None)),
     {{39, false}},
     {}},
    {"WriteOnlyIsWritable",
     DeviceKind::Info,
     {2},
     rootOf(accessed(Path{2, 1}, std::string("x"), glow::ParameterAccess::Write)),
     {{1, true}},
     {}},
    {"ReadWriteInsideTheNode",
     DeviceKind::Gpi,
     {3},
     rootOf(holding(Path{3}, {accessed(13, true, glow::ParameterAccess::ReadWrite)})),
     {{13, true}},
     {}},
    {"AReportWithoutAccessSaysNothing", DeviceKind::Gpi, {3}, rootOf(valued(Path{3, 39}, true)), {}, {}},
    {"ALockedTake",
     DeviceKind::Router,
     {1, 1},
     rootOf(answered(Path{1, 1}, 12, 10, glow::ConnectionDisposition::Locked)),
     {},
     {12}},
    {"AModifiedTakeIsNotLocked",
     DeviceKind::Router,
     {1, 1},
     rootOf(answered(Path{1, 1}, 12, 3, glow::ConnectionDisposition::Modified)),
     {},
     {}},
    {"NoneFromAnElementOfTheWrongKind",
     DeviceKind::Info,
     {3},
     rootOf(holding(Path{3}, {accessed(1, false, glow::ParameterAccess::Read)})),
     {},
     {}},
};

class WritingTest : public testing::TestWithParam<WritingCase> {};

TEST_P(WritingTest, TellsWhatTheProviderSaysOfWriting) {
    const WritingCase& row = GetParam();
    const RemoteElement::Reading reading = RemoteElement(row.kind, row.path).absorb(row.root);
    EXPECT_EQ(reading.writable, row.writable);
    EXPECT_EQ(reading.locked, row.locked);
}

INSTANTIATE_TEST_SUITE_P(Table, WritingTest, testing::ValuesIn(writingCases), rowName);

TEST(RemoteElementRequests, AreQualifiedAtThePath) {
    const RemoteElement matrix(DeviceKind::Router, {1, 1});
    EXPECT_EQ(glow::toText(matrix.directoryRequest()), "elements[Matrix 1.1 children[Command 32]]");
    EXPECT_EQ(glow::toText(matrix.routeRequest(12, 3)), "elements[Matrix 1.1 connections[12<-3 op=0]]");
    const RemoteElement points(DeviceKind::Gpi, {3});
    EXPECT_EQ(glow::toText(points.directoryRequest()), "elements[Node 3 children[Command 32]]");
    EXPECT_EQ(glow::toText(points.valueRequest(14, true)), "elements[Parameter 3.14 {value=true}]");
}

}  // namespace
}  // namespace orva::host::emberplus::test
