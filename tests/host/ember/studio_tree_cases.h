// The rows of studio_tree_test.cpp, shared with the fuzz target and its seeds: a small
// studio, a stand-in for the session's operations, and messages a consumer sends,
// each built as the peers build them, with what the tree answers.
#pragma once

#include <string>
#include <vector>

#include "ember/glow.h"
#include "ember/glow_stream.h"
#include "ember/glow_text.h"
#include "host/ember/studio_tree.h"
#include "host/studio_config.h"

namespace orva::host::emberplus::test {

namespace glow = ::ember::glow;

// Router 201 (node 1: destinations 1 and 12, sources 1 to 3), TX state driver 101
// (node 2: slot 1 an enumeration of three values, slot 7 a plain string), UMD driver
// 102 (node 3, records writes, slot 1001 configured), GPI 301 (node 4: points 1 to 4,
// input 3 follows output 1); the identity node is 5.
inline DeviceConfig device(int number, DeviceKind kind, std::string name) {
    DeviceConfig config;
    config.number = number;
    config.kind = kind;
    config.name = std::move(name);
    return config;
}

inline StudioConfig smallStudio() {
    DeviceConfig router = device(201, DeviceKind::Router, "Router");
    router.sources = {{1, "CAM 1"}, {2, "CAM 2"}, {3, "CAM 3"}};
    router.destinations = {{1, "MV 1", 1}, {12, "STUDIO OUT", 3}};
    DeviceConfig tx = device(101, DeviceKind::Info, "TX");
    tx.slots = {{1, "0", "state", {"off", "rehearse", "on air"}}, {7, "free"}};
    DeviceConfig umd = device(102, DeviceKind::Info, "UMD");
    umd.recordWrites = true;
    umd.slots = {{1001, "", "Quad split"}};
    DeviceConfig gpi = device(301, DeviceKind::Gpi, "GPI");
    gpi.gpiPoints = 4;
    gpi.follows = {{3, 1, 150, FollowFault::None}};
    return StudioConfig{{{"TX State", 101, 1}}, {router, tx, umd, gpi}};
}

inline TreeIdentity smallIdentity() { return TreeIdentity{"orva-host", "1.2.3", "3", "Desk"}; }

inline glow::Command getDirectoryCommand() {
    return glow::Command{glow::CommandType::GetDirectory, std::nullopt, std::nullopt};
}
inline glow::Root rootOf(glow::Element element) { return glow::Root{glow::RootElements{{std::move(element)}}}; }
// GetDirectory inside the qualified element (an empty path: on the root).
inline glow::Root listing(const glow::Path& path) {
    if (path.empty()) {
        return rootOf(getDirectoryCommand());
    }
    return rootOf(glow::Node{path, std::nullopt, glow::ElementCollection{getDirectoryCommand()}});
}
// The same, nested by number from the root.
inline glow::Root nestedListing(const glow::Path& path) {
    glow::Element inner = getDirectoryCommand();
    for (auto number = path.rbegin(); number != path.rend(); ++number) {
        inner = glow::Node{static_cast<std::int32_t>(*number), std::nullopt, glow::ElementCollection{inner}};
    }
    return rootOf(std::move(inner));
}
inline glow::Root command(const glow::Path& path, glow::CommandType type) {
    return rootOf(
        glow::Node{path, std::nullopt, glow::ElementCollection{glow::Command{type, std::nullopt, std::nullopt}}});
}
inline glow::Root setValue(const glow::Path& path, glow::Value value, bool echoListing = false) {
    glow::ParameterContents contents;
    contents.identifier = "echoed";
    contents.value = std::move(value);
    std::optional<glow::ElementCollection> children;
    if (echoListing) {
        children = glow::ElementCollection{getDirectoryCommand()};
    }
    return rootOf(glow::Parameter{path, std::move(contents), std::move(children)});
}
inline glow::Root connect(const glow::Path& path, std::int32_t target, std::vector<std::uint32_t> sources,
                          glow::ConnectionOperation operation = glow::ConnectionOperation::Absolute) {
    glow::Connection connection{target, std::move(sources), operation, std::nullopt};
    glow::MatrixContents echoed;
    echoed.identifier = "matrix";
    echoed.targetCount = 13;
    return rootOf(glow::Matrix{path, echoed, std::nullopt, std::vector<std::int32_t>{1, 12}, std::nullopt,
                               std::vector<glow::Connection>{connection}});
}

// Each framed message read back, as "<connection>: <toText of its root>"; a message that
// is not exactly one Glow root shows as what it is instead.
inline std::vector<std::string> messageTexts(const TreeOutput& out) {
    std::vector<std::string> shown;
    for (const Outgoing& each : out.messages) {
        ::ember::GlowReader reader;
        const auto read = reader.feed(*each.framed);
        const auto* root = read.size() == 1 ? std::get_if<glow::Root>(&read.front()) : nullptr;
        shown.push_back(std::to_string(each.connection) + ": " +
                        (root != nullptr ? glow::toText(*root) : std::to_string(read.size()) + " items, not one root"));
    }
    return shown;
}

struct Message {
    int connection = 1;
    glow::Root root;
};

struct StudioTreeCase {
    const char* name;
    std::vector<Message> messages;
    // What the studio was asked to do: "route 201 12 2", "gpi 301 1 1", "slot 101 1 x".
    std::vector<std::string> operations;
    // Each message out as "<connection>: <toText of its root>", the listings of the
    // messages before the last one left out.
    std::vector<std::string> answers;
    // The lines traced for the last message.
    std::vector<std::string> traced = {};
};

// Carries out what a consumer asks as the simulated devices would: the change is
// reported back to the tree at once. Sources and points above 3 and 4 do not exist.
class StudioDouble final : public StudioOperations {
public:
    StudioDouble(StudioTree& tree, TreeOutput& out) : tree_(tree), out_(out) {}

    Failure route(int device, int destination, int source) override {
        operations.push_back("route " + std::to_string(device) + " " + std::to_string(destination) + " " +
                             std::to_string(source));
        if (source > 3) {
            return std::string("router 201 has no source '" + std::to_string(source) + "'");
        }
        tree_.changed(Revertive{device, destination, source, ""}, out_);
        return std::nullopt;
    }
    Failure gpi(int device, int point, bool state) override {
        operations.push_back("gpi " + std::to_string(device) + " " + std::to_string(point) + " " + (state ? "1" : "0"));
        tree_.changed(Revertive{device, point, state ? 1 : 0, ""}, out_);
        return std::nullopt;
    }
    Failure slot(int device, int index, const std::string& text) override {
        operations.push_back("slot " + std::to_string(device) + " " + std::to_string(index) + " " + text);
        tree_.changed(Revertive{device, index, 0, text}, out_);
        return std::nullopt;
    }

    std::vector<std::string> operations;

private:
    StudioTree& tree_;
    TreeOutput& out_;
};

inline const std::string gpiListing =
    "1: elements[Node 4 {identifier=\"gpi301\" description=\"GPI\" isOnline=true} children[Parameter 1 "
    "{identifier=\"output1\" description=\"output 1: input 3 follows it after 150 ms\" value=false access=3 type=4} "
    "Parameter 2 {identifier=\"output2\" description=\"output 2\" value=false access=3 type=4} Parameter 3 "
    "{identifier=\"input3\" description=\"input 3: follows output 1 after 150 ms\" value=false access=1 type=4} "
    "Parameter 4 {identifier=\"output4\" description=\"output 4\" value=false access=3 type=4}]]";
inline const std::string txState =
    "identifier=\"slot1\" description=\"state: slot 1 of info driver 101 \\\"TX\\\", instance \\\"TX State\\\"\"";

inline glow::Root invoke(const glow::Path& path, std::int32_t id) {
    return rootOf(glow::Node{path, std::nullopt,
                             glow::ElementCollection{glow::Command{glow::CommandType::Invoke, std::nullopt,
                                                                   glow::Invocation{id, std::nullopt}}}});
}

inline const std::vector<StudioTreeCase>& studioTreeCases() {
    static const std::vector<StudioTreeCase> cases = {
        {"RootListsOneNodePerDeviceAndTheIdentity",
         {{1, listing({})}},
         {},
         {"1: elements[Node 1 {identifier=\"router201\" description=\"Router\" isOnline=true} Node 2 "
          "{identifier=\"info101\" description=\"TX\" isOnline=true} Node 3 {identifier=\"info102\" "
          "description=\"UMD\" "
          "isOnline=true} Node 4 {identifier=\"gpi301\" description=\"GPI\" isOnline=true} Node 5 "
          "{identifier=\"identity\" description=\"what provides this tree\" isOnline=true}]"}},
        {"IdentityListing",
         {{1, listing({5})}},
         {},
         {"1: elements[Node 5 {identifier=\"identity\" description=\"what provides this tree\" isOnline=true} "
          "children[Parameter 1 {identifier=\"product\" description=\"the program that provides this tree\" "
          "value=\"orva-host\" access=1 type=3} Parameter 2 {identifier=\"version\" description=\"the version of that "
          "program\" value=\"1.2.3\" access=1 type=3} Parameter 3 {identifier=\"workstation\" description=\"the "
          "workstation it runs as (CC_WORKSTATION); empty when none is set\" value=\"3\" access=1 type=3} Parameter 4 "
          "{identifier=\"workstationName\" description=\"that workstation's name in workstations.xml\" value=\"Desk\" "
          "access=1 type=3}]]"}},
        {"QualifiedNodeListing", {{1, listing({4})}}, {}, {gpiListing}},
        {"NestedNodeListing", {{1, nestedListing({4})}}, {}, {gpiListing}},
        {"MatrixListsExactlyTheConfiguredSignals",
         {{1, listing({1, 1})}},
         {},
         {"1: elements[Matrix 1.1 {identifier=\"matrix\" description=\"routes of Router\" type=0 addressingMode=1 "
          "targetCount=2 sourceCount=3 maximumConnectsPerTarget=1 labels=[1.2 \"names\"]} children[] targets[1 12] "
          "sources[1 2 3] connections[1<-1 12<-3]]"}},
        {"TargetLabels",
         {{1, nestedListing({1, 2, 1})}},
         {},
         {"1: elements[Node 1.2.1 {identifier=\"targets\" description=\"names of the destinations\" isOnline=true} "
          "children[Parameter 1 {identifier=\"t1\" description=\"name of destination 1\" value=\"MV 1\" access=1 "
          "type=3} "
          "Parameter 12 {identifier=\"t12\" description=\"name of destination 12\" value=\"STUDIO OUT\" access=1 "
          "type=3}]]"}},
        {"InfoNodeListsItsSlotsAndTheirTexts",
         {{1, listing({2})}},
         {},
         {"1: elements[Node 2 {identifier=\"info101\" description=\"TX\" isOnline=true} children[Parameter 1 {" +
          txState +
          " value=0 access=3 enumeration=\"off\\nrehearse\\non air\" type=6} Parameter 7 {identifier=\"slot7\" "
          "description=\"slot 7 of info driver 101 \\\"TX\\\"\" value=\"free\" access=3 type=3} Node 65536 "
          "{identifier=\"texts\" description=\"the enumerated slots as their texts\" isOnline=true}]]"}},
        {"EnumeratedSlotAsText",
         {{1, listing({2, 65536})}},
         {},
         {"1: elements[Node 2.65536 {identifier=\"texts\" description=\"the enumerated slots as their texts\" "
          "isOnline=true} children[Parameter 1 {identifier=\"slot1\" description=\"the text of state: slot 1 of info "
          "driver 101 \\\"TX\\\", instance \\\"TX State\\\"\" value=\"0\" access=3 type=3}]]"}},
        {"RecordingDriverListsItsConfiguredEntries",
         {{1, listing({3})}},
         {},
         {"1: elements[Node 3 {identifier=\"info102\" description=\"UMD\" isOnline=true} children[Parameter 1 "
          "{identifier=\"entry1\" description=\"Quad split: slot 1001 of info driver 102 \\\"UMD\\\" (the latest text "
          "written)\" value=\"\" access=1 type=3}]]"}},
        {"AValueForAMatrixIsAnsweredWithTheMatrix",
         {{1, setValue({1, 1}, std::string("1"))}},
         {},
         {"1: elements[Matrix 1.1 {identifier=\"matrix\" description=\"routes of Router\" type=0 addressingMode=1 "
          "targetCount=2 sourceCount=3 maximumConnectsPerTarget=1 labels=[1.2 \"names\"]}]"},
         {"consumer 1: set 1.1 to \"1\" refused: it has no value; answered with the element"}},
        {"AValueForTheRootIsAnsweredEmpty",
         {{1, setValue({}, true)}},
         {},
         {"1: elements[]"},
         {"consumer 1: set the root to true refused: it has no value; answered with an empty root"}},
        {"UnknownListingIsAnsweredEmpty",
         {{1, listing({9, 1})}},
         {},
         {"1: elements[]"},
         {"consumer 1: getDirectory at 9.1: no such element; answered with an empty root"}},
        {"UnknownWriteIsAnsweredEmpty",
         {{1, setValue({3, 1001}, std::string("x"))}},
         {},
         {"1: elements[]"},
         {"consumer 1: setValue at 3.1001: no such element; answered with an empty root"}},
        {"InvokeFails",
         {{1, invoke({4}, 7)}},
         {},
         {"1: invocationResult {invocationId=7 success=false}"},
         {"consumer 1: invoke at 4 refused: the tree has no functions"}},
        {"OutputSetGoesToTheStudioAndIsAnswered",
         {{1, setValue({4, 1}, true)}},
         {"gpi 301 1 1"},
         {"1: elements[Parameter 4.1 {value=true}]"},
         {"consumer 1 set 4.1 \"output1\": false -> true"}},
        {"OutputSetAsIntegerToo",
         {{1, setValue({4, 2}, std::int64_t{1})}},
         {"gpi 301 2 1"},
         {"1: elements[Parameter 4.2 {value=true}]"},
         {"consumer 1 set 4.2 \"output2\": false -> true"}},
        {"InputIsReadOnly",
         {{1, setValue({4, 3}, true)}},
         {},
         {"1: elements[Parameter 4.3 {identifier=\"input3\" description=\"input 3: follows output 1 after 150 ms\" "
          "value=false access=1 type=4}]"},
         {"consumer 1: set 4.3 \"input3\" to true refused (read-only); stays false"}},
        {"OutputRefusesAString",
         {{1, setValue({4, 1}, std::string("on"))}},
         {},
         {"1: elements[Parameter 4.1 {identifier=\"output1\" description=\"output 1: input 3 follows it after 150 ms\" "
          "value=false access=3 type=4}]"},
         {"consumer 1: set 4.1 \"output1\" to \"on\" refused (wrong type: \"on\" for a boolean); stays false"}},
        {"LabelIsReadOnly",
         {{1, setValue({1, 2, 1, 12}, std::string("HACKED"))}},
         {},
         {"1: elements[Parameter 1.2.1.12 {identifier=\"t12\" description=\"name of destination 12\" value=\"STUDIO "
          "OUT\" access=1 type=3}]"},
         {"consumer 1: set 1.2.1.12 \"t12\" to \"HACKED\" refused (read-only); stays \"STUDIO OUT\""}},
        {"IdentityIsReadOnly",
         {{1, setValue({5, 1}, std::string("x"))}},
         {},
         {"1: elements[Parameter 5.1 {identifier=\"product\" description=\"the program that provides this tree\" "
          "value=\"orva-host\" access=1 type=3}]"},
         {"consumer 1: set 5.1 \"product\" to \"x\" refused (read-only); stays \"orva-host\""}},
        {"RecordedEntryIsReadOnly",
         {{1, setValue({3, 1}, std::string("x"))}},
         {},
         {"1: elements[Parameter 3.1 {identifier=\"entry1\" description=\"Quad split: slot 1001 of info driver 102 "
          "\\\"UMD\\\" (the latest text written)\" value=\"\" access=1 type=3}]"},
         {"consumer 1: set 3.1 \"entry1\" to \"x\" refused (read-only); stays \"\""}},
        {"SlotWrite",
         {{1, setValue({2, 7}, std::string("2"))}},
         {"slot 101 7 2"},
         {"1: elements[Parameter 2.7 {value=\"2\"}]"},
         {"consumer 1 set 2.7 \"slot7\": \"free\" -> \"2\""}},
        {"EnumerationWrittenByNumber",
         {{1, setValue({2, 1}, std::int64_t{2})}},
         {"slot 101 1 2"},
         {"1: elements[Parameter 2.1 {value=2}]", "1: elements[Parameter 2.65536.1 {value=\"2\"}]"},
         {"consumer 1 set 2.1 \"slot1\": 0 -> 2"}},
        {"EnumerationWrittenByName",
         {{1, setValue({2, 1}, std::string("rehearse"))}},
         {"slot 101 1 1"},
         {"1: elements[Parameter 2.1 {value=1}]", "1: elements[Parameter 2.65536.1 {value=\"1\"}]"},
         {"consumer 1 set 2.1 \"slot1\": 0 -> 1"}},
        {"EnumerationRefusesAValueItHasNot",
         {{1, setValue({2, 1}, std::int64_t{3})}},
         {},
         {"1: elements[Parameter 2.1 {" + txState +
          " value=0 access=3 enumeration=\"off\\nrehearse\\non air\" type=6}]"},
         {"consumer 1: set 2.1 \"slot1\" to 3 refused (3 is none of the 3 values); stays 0"}},
        {"EnumeratedSlotWrittenAsText",
         {{1, setValue({2, 65536, 1}, std::string("2"))}},
         {"slot 101 1 2"},
         {"1: elements[Parameter 2.1 {value=2}]", "1: elements[Parameter 2.65536.1 {value=\"2\"}]"},
         {"consumer 1 set 2.65536.1 \"slot1\": \"0\" -> \"2\""}},
        {"EchoedValueWithAListingIsNoWrite",
         {{1, setValue({4, 1}, true, true)}},
         {},
         {"1: elements[Parameter 4.1 {identifier=\"output1\" description=\"output 1: input 3 follows it after 150 ms\" "
          "value=false access=3 type=4}]"}},
        {"AbsoluteConnectionRoutes",
         {{1, connect({1, 1}, 12, {2})}},
         {"route 201 12 2"},
         {"1: elements[Matrix 1.1 connections[12<-2]]"},
         {"consumer 1 took 1.1 target 12 \"STUDIO OUT\": source 3 \"CAM 3\" -> source 2 \"CAM 2\""}},
        {"ConnectOfOneSourceRoutes",
         {{1, connect({1, 1}, 1, {3}, glow::ConnectionOperation::Connect)}},
         {"route 201 1 3"},
         {"1: elements[Matrix 1.1 connections[1<-3]]"},
         {"consumer 1 took 1.1 target 1 \"MV 1\": source 1 \"CAM 1\" -> source 3 \"CAM 3\""}},
        {"TwoSourcesAreRefusedWithTheCurrentState",
         {{1, connect({1, 1}, 1, {2, 3}, glow::ConnectionOperation::Connect)}},
         {},
         {"1: elements[Matrix 1.1 connections[1<-1 disposition=3]]"},
         {"consumer 1: take 1.1 target 1 \"MV 1\" <- 2,3 refused (at most 1 source per target); stays source 1 \"CAM "
          "1\""}},
        {"RouteTheRouterRefusesIsLocked",
         {{1, connect({1, 1}, 12, {9})}},
         {"route 201 12 9"},
         {"1: elements[Matrix 1.1 connections[12<-3 disposition=3]]"},
         {"consumer 1: take 1.1 target 12 \"STUDIO OUT\" <- 9 refused (router 201 has no source '9'); stays source 3 "
          "\"CAM 3\""}},
        {"DisconnectIsRefused",
         {{1, connect({1, 1}, 12, {3}, glow::ConnectionOperation::Disconnect)}},
         {},
         {"1: elements[Matrix 1.1 connections[12<-3 disposition=3]]"},
         {"consumer 1: take 1.1 target 12 \"STUDIO OUT\" <- 3 refused (a one-to-N target always has a source); stays "
          "source 3 \"CAM 3\""}},
        {"ListenersOfTheParentGetTheChange",
         {{2, listing({4})}, {3, listing({})}, {1, setValue({4, 1}, true)}},
         {"gpi 301 1 1"},
         {"2: elements[Parameter 4.1 {value=true}]", "1: elements[Parameter 4.1 {value=true}]"},
         {"consumer 1 set 4.1 \"output1\": false -> true"}},
        {"SubscribersOfTheElementGetTheChange",
         {{2, command({1, 1}, glow::CommandType::Subscribe)}, {1, connect({1, 1}, 1, {2})}},
         {"route 201 1 2"},
         {"2: elements[Matrix 1.1 connections[1<-2]]", "1: elements[Matrix 1.1 connections[1<-2]]"},
         {"consumer 1 took 1.1 target 1 \"MV 1\": source 1 \"CAM 1\" -> source 2 \"CAM 2\""}},
        {"UnsubscribedGetNothing",
         {{2, listing({1, 1})}, {2, command({1, 1}, glow::CommandType::Unsubscribe)}, {1, connect({1, 1}, 1, {2})}},
         {"route 201 1 2"},
         {"1: elements[Matrix 1.1 connections[1<-2]]"},
         {"consumer 1 took 1.1 target 1 \"MV 1\": source 1 \"CAM 1\" -> source 2 \"CAM 2\""}},
    };
    return cases;
}

}  // namespace orva::host::emberplus::test
