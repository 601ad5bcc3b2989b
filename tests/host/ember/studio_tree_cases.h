// The rows of studio_tree_test.cpp, shared with the fuzz target and its seeds: a small
// studio, a stand-in for the session's operations, and messages a consumer sends,
// each built as the peers build them, with what the tree answers.
#pragma once

#include <string>
#include <vector>

#include "ember/glow.h"
#include "host/ember/studio_tree.h"
#include "host/studio_config.h"

namespace orva::host::emberplus::test {

namespace glow = ::ember::glow;

// Router 201 (node 1: destinations 1 and 12, sources 1 to 3), TX state driver 101
// (node 2: slot 1), UMD driver 102 (node 3, records writes), GPI 301 (node 4: points 1
// to 4, input 3 follows output 1).
inline DeviceConfig device(int number, DeviceKind kind, std::string name) {
    DeviceConfig config;
    config.number = number;
    config.kind = kind;
    config.name = std::move(name);
    return config;
}

inline std::vector<DeviceConfig> smallStudio() {
    DeviceConfig router = device(201, DeviceKind::Router, "Router");
    router.sources = {{1, "CAM 1"}, {2, "CAM 2"}, {3, "CAM 3"}};
    router.destinations = {{1, "MV 1", 1}, {12, "STUDIO OUT", 3}};
    DeviceConfig tx = device(101, DeviceKind::Info, "TX");
    tx.slots = {{1, "0"}};
    DeviceConfig umd = device(102, DeviceKind::Info, "UMD");
    umd.recordWrites = true;
    DeviceConfig gpi = device(301, DeviceKind::Gpi, "GPI");
    gpi.gpiPoints = 4;
    gpi.follows = {{3, 1, 150, FollowFault::None}};
    return {router, tx, umd, gpi};
}

inline glow::Command getDirectoryCommand() {
    return glow::Command{glow::CommandType::GetDirectory, std::nullopt, std::nullopt};
}
inline glow::Root rootOf(glow::Element element) {
    return glow::Root{glow::RootElements{{std::move(element)}}};
}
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
    return rootOf(glow::Node{path, std::nullopt,
                             glow::ElementCollection{glow::Command{type, std::nullopt, std::nullopt}}});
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
};

// Carries out what a consumer asks as the simulated devices would: the change is
// reported back to the tree at once. Sources and points above 3 and 4 do not exist.
class StudioDouble final : public StudioOperations {
public:
    StudioDouble(StudioTree& tree, std::vector<Outgoing>& out) : tree_(tree), out_(out) {}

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
    std::vector<Outgoing>& out_;
};

inline const std::string gpiListing =
    "1: elements[Node 4 {identifier=\"gpi301\" description=\"GPI\" isOnline=true} children[Parameter 1 "
    "{identifier=\"output1\" value=false access=3 type=4} Parameter 2 {identifier=\"output2\" value=false access=3 "
    "type=4} Parameter 3 {identifier=\"input3\" value=false access=1 type=4} Parameter 4 {identifier=\"output4\" "
    "value=false access=3 type=4}]]";

inline const std::vector<StudioTreeCase>& studioTreeCases() {
    static const std::vector<StudioTreeCase> cases = {
    {"RootListsOneNodePerDevice", {{1, listing({})}}, {},
     {"1: elements[Node 1 {identifier=\"router201\" description=\"Router\" isOnline=true} Node 2 "
      "{identifier=\"info101\" description=\"TX\" isOnline=true} Node 3 {identifier=\"info102\" description=\"UMD\" "
      "isOnline=true} Node 4 {identifier=\"gpi301\" description=\"GPI\" isOnline=true}]"}},
    {"QualifiedNodeListing", {{1, listing({4})}}, {}, {gpiListing}},
    {"NestedNodeListing", {{1, nestedListing({4})}}, {}, {gpiListing}},
    {"MatrixListingHasLabelsTargetsSourcesAndConnections", {{1, listing({1, 1})}}, {},
     {"1: elements[Matrix 1.1 {identifier=\"matrix\" description=\"routes of Router\" type=0 addressingMode=0 "
      "targetCount=13 sourceCount=4 maximumConnectsPerTarget=1 labels=[1.2 \"names\"]} children[] targets[0 1 2 3 4 5 "
      "6 7 8 9 10 11 12] sources[0 1 2 3] connections[1<-1 12<-3]]"}},
    {"TargetLabels", {{1, nestedListing({1, 2, 1})}}, {},
     {"1: elements[Node 1.2.1 {identifier=\"targets\" isOnline=true} children[Parameter 1 {identifier=\"t1\" "
      "value=\"MV 1\" access=1 type=3} Parameter 12 {identifier=\"t12\" value=\"STUDIO OUT\" access=1 type=3}]]"}},
    {"ParameterListing", {{1, listing({2, 1})}}, {},
     {"1: elements[Parameter 2.1 {identifier=\"slot1\" value=\"0\" access=3 type=3}]"}},
    {"AValueForAMatrixOrANodeIsIgnored",
     {{1, setValue({1, 1}, std::string("1"))}, {1, setValue({4}, true)}, {1, setValue({}, true)}}, {}, {}},
    {"UnknownPathIsIgnored", {{1, listing({9, 1})}, {1, setValue({3, 1005}, std::string("x"))}}, {}, {}},
    {"OutputSetGoesToTheStudioAndIsAnswered", {{1, setValue({4, 1}, true)}}, {"gpi 301 1 1"},
     {"1: elements[Parameter 4.1 {value=true}]"}},
    {"OutputSetAsIntegerToo", {{1, setValue({4, 2}, std::int64_t{1})}}, {"gpi 301 2 1"},
     {"1: elements[Parameter 4.2 {value=true}]"}},
    {"InputIsReadOnly", {{1, setValue({4, 3}, true)}}, {},
     {"1: elements[Parameter 4.3 {identifier=\"input3\" value=false access=1 type=4}]"}},
    {"OutputRefusesAString", {{1, setValue({4, 1}, std::string("on"))}}, {},
     {"1: elements[Parameter 4.1 {identifier=\"output1\" value=false access=3 type=4}]"}},
    {"LabelIsReadOnly", {{1, setValue({1, 2, 1, 12}, std::string("HACKED"))}}, {},
     {"1: elements[Parameter 1.2.1.12 {identifier=\"t12\" value=\"STUDIO OUT\" access=1 type=3}]"}},
    {"SlotWrite", {{1, setValue({2, 1}, std::string("2"))}}, {"slot 101 1 2"},
     {"1: elements[Parameter 2.1 {value=\"2\"}]"}},
    {"EchoedValueWithAListingIsNoWrite", {{1, setValue({4, 1}, true, true)}}, {},
     {"1: elements[Parameter 4.1 {identifier=\"output1\" value=false access=3 type=4}]"}},
    {"AbsoluteConnectionRoutes", {{1, connect({1, 1}, 12, {2})}}, {"route 201 12 2"},
     {"1: elements[Matrix 1.1 connections[12<-2]]"}},
    {"ConnectTakesTheLastSource", {{1, connect({1, 1}, 1, {2, 3}, glow::ConnectionOperation::Connect)}},
     {"route 201 1 3"}, {"1: elements[Matrix 1.1 connections[1<-3]]"}},
    {"RouteTheRouterRefusesIsLocked", {{1, connect({1, 1}, 12, {9})}}, {"route 201 12 9"},
     {"1: elements[Matrix 1.1 connections[12<-3 disposition=3]]"}},
    {"DisconnectIsRefused", {{1, connect({1, 1}, 12, {3}, glow::ConnectionOperation::Disconnect)}}, {},
     {"1: elements[Matrix 1.1 connections[12<-3 disposition=3]]"}},
    {"ListenersOfTheParentGetTheChange", {{2, listing({4})}, {3, listing({})}, {1, setValue({4, 1}, true)}},
     {"gpi 301 1 1"},
     {"2: elements[Parameter 4.1 {value=true}]", "1: elements[Parameter 4.1 {value=true}]"}},
    {"SubscribersOfTheElementGetTheChange",
     {{2, command({1, 1}, glow::CommandType::Subscribe)}, {1, connect({1, 1}, 1, {2})}}, {"route 201 1 2"},
     {"2: elements[Matrix 1.1 connections[1<-2]]", "1: elements[Matrix 1.1 connections[1<-2]]"}},
    {"UnsubscribedGetNothing",
     {{2, listing({1, 1})}, {2, command({1, 1}, glow::CommandType::Unsubscribe)}, {1, connect({1, 1}, 1, {2})}},
     {"route 201 1 2"}, {"1: elements[Matrix 1.1 connections[1<-2]]"}},
};
    return cases;
}

}  // namespace orva::host::emberplus::test
