// StudioTree: the studio as an Ember+ tree, and what its provider does with each
// consumer's messages. It knows no sockets: a message in gives framed messages out,
// each for one connection, and a change of a consumer's asks goes through
// StudioOperations, the same operations an operator uses (HostSession's route, gpi and
// slot).
//
// The tree, from the studio's devices in their configured order (n = 1, 2, ...):
//   n          node "router201", "info101", "gpi301" (description: the device's name);
//              isOnline false while the device is away (setOnline)
//   n.1        a router's matrix "matrix": one-to-N, non-linear, at most one source per
//              target; its targets are exactly the configured destination indexes and
//              its sources the configured source numbers ({1, 2, 3, 4, 11, 12} and
//              {1, ..., 12}), each named by a label
//   n.2        its labels node, n.2.1 "targets" and n.2.2 "sources": read-only strings
//              numbered by signal ("t12" = "STUDIO OUT", "s10" = "PGM")
//   n.<index>  an information slot: a writable string "slot1"; one whose configuration
//              names its values is an enumeration (value 0, 1, 2 for the texts "0",
//              "1", "2", -1 for a text that is no number; written as a number or as one
//              of the names), and its text is also at n.65536.<index>, a writable
//              string below node "texts" (for consumers that need the string form).
//   n.<k>      a driver that records writes (the UMD driver) lists its configured slots
//              from the start, numbered 1, 2, ... in configured order, read-only
//              "entry<k>" holding the latest text written; a slot first written later
//              gets the next number then (announced to the listeners).
//   n.<point>  a GPI point: "output14" writable, "input40" read-only (a point some
//              follow rule names as its input) booleans
//   N+1        node "identity": 1 "product", 2 "version", 3 "workstation" (its number,
//              empty when none is set), 4 "workstationName"
// Every parameter has a description: "input 40: follows output 14 after 150 ms",
// "transmission state: slot 1 of info driver 101 "Studio C TX State Driver", instance
// "StC TX State"", "name of destination 12".
//
// Requests are read in every form the peers send (qualified, or nested by number;
// contents a consumer echoes are ignored). GetDirectory answers the element asked
// about, with its children listed (a matrix: contents with its labels, an empty
// children collection, targets, sources and connections) and makes the connection a
// listener of that element; Subscribe does the same without an answer, Unsubscribe
// undoes both. A change of an element goes to every connection that listens to it or
// to its parent, and to the connection whose request caused it. A write that is
// refused (a read-only element, a value of the wrong type, a take of more than one
// source, a route the router has no destination or source for) is answered with the
// current value; a matrix answer then carries disposition "locked". A value for a node
// or a matrix is answered with the element. An unknown path is answered with an empty
// root, an invoke with a failed invocation result (the tree has no functions).
//
// Every take, write or refusal of a consumer, and every request it cannot be given,
// leaves one line in TreeOutput::traced, naming the consumer, the element and the old
// and new value:
//   consumer 2 took 1.1 target 3 "MV 3": source 3 "CAM 3" -> 9 "GFX 2"
//   consumer 1: set 4.40 "input40" to true refused (read-only); stays false
//
// Each message is encoded and framed once, whoever it goes to: every Outgoing of it
// holds the same immutable buffer.
//
// Host thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ember/bytes.h"
#include "ember/glow.h"
#include "host/devices.h"
#include "host/failure.h"
#include "host/studio_config.h"

namespace orva::host::emberplus {

// What a consumer may change, as the operator would.
class StudioOperations {
public:
    virtual Failure route(int device, int destination, int source) = 0;
    virtual Failure gpi(int device, int point, bool state) = 0;
    virtual Failure slot(int device, int index, const std::string& text) = 0;

protected:
    ~StudioOperations() = default;
};

// What the identity node shows.
struct TreeIdentity {
    std::string product;
    std::string version;
    std::string workstation;  // "3"; empty when none is set
    std::string workstationName;
};

// One framed S101 message for one connection. The buffer is shared by every connection
// the message goes to and never changes.
struct Outgoing {
    int connection = 0;
    std::shared_ptr<const ::ember::Bytes> framed;
};

struct TreeOutput {
    std::vector<Outgoing> messages;
    std::vector<std::string> traced;
};

class StudioTree {
public:
    StudioTree(const StudioConfig& studio, TreeIdentity identity);

    // A consumer's message; the answers and changes it causes are appended to `out`.
    void request(int connection, const ::ember::glow::Root& root, StudioOperations& studio, TreeOutput& out);
    // A device's new state (DeviceChanged), for every listener.
    void changed(const Revertive& state, TreeOutput& out);
    // The device went away (false) or is back (true): its node's isOnline, for every
    // listener of the node or of the root.
    void setOnline(int device, bool online, TreeOutput& out);
    // The connection is gone: it listens to nothing.
    void disconnected(int connection) { listening_.erase(connection); }

    // The element numbers of the tree's fixed places.
    static constexpr std::uint32_t matrixNumber = 1;
    static constexpr std::uint32_t labelsNumber = 2;
    static constexpr std::uint32_t textsNumber = StudioLimits::maxIndex + 1;

private:
    struct Branch {
        DeviceConfig config;
        std::uint32_t number = 0;
        bool online = true;
        std::map<int, int> routes;                       // router: destination -> source
        std::map<int, std::string> texts;                // info: index -> text
        std::map<int, std::vector<std::string>> values;  // info: index -> names of its texts
        std::vector<int> entries;                        // recording info: number - 1 -> index
        std::map<int, bool> points;                      // gpi: point -> state
        std::set<int> inputs;                            // gpi: the points that are inputs
    };
    enum class Place {
        Root,
        Device,
        Matrix,
        Labels,
        TargetLabels,
        SourceLabels,
        TargetLabel,
        SourceLabel,
        Slot,
        SlotTexts,
        SlotText,
        Point,
        Identity,
        IdentityField,
    };
    struct Found {
        Place place = Place::Root;
        Branch* branch = nullptr;
        int index = 0;  // signal, slot index, point or identity field
    };

    static bool isParameter(Place place);
    std::optional<Found> find(const ::ember::glow::Path& path);
    ::ember::glow::Element element(const Found& found, const ::ember::glow::Address& address) const;
    ::ember::glow::ElementCollection children(const Found& found) const;
    ::ember::glow::Element listing(const Found& found, const ::ember::glow::Path& path) const;
    ::ember::glow::Matrix matrixState(const Branch& branch, const ::ember::glow::Address& address) const;
    ::ember::glow::ParameterContents parameterContents(const Found& found) const;
    ::ember::glow::NodeContents deviceContents(const Branch& branch) const;
    std::string slotDescription(const Branch& branch, int index) const;
    std::string pointDescription(const Branch& branch, int point) const;
    std::uint32_t slotNumber(const Branch& branch, int index) const;

    void walk(int connection, const ::ember::glow::Element& element, const ::ember::glow::Path& parent,
              StudioOperations& studio, TreeOutput& out);
    void command(int connection, const ::ember::glow::Command& command, const ::ember::glow::Path& path,
                 TreeOutput& out);
    void setValue(int connection, const ::ember::glow::Path& path, const ::ember::glow::Value& value,
                  StudioOperations& studio, TreeOutput& out);
    // The refusal (or nothing) of a value for the parameter at `found`, carried out
    // through `studio` when it is taken; `taken` is then the value as the parameter
    // holds it (true for a point set to 1).
    Failure write(const Found& found, const ::ember::glow::Value& value, ::ember::glow::Value& taken,
                  StudioOperations& studio);
    void connect(int connection, const ::ember::glow::Path& path, const std::vector<::ember::glow::Connection>& wanted,
                 StudioOperations& studio, TreeOutput& out);
    // No element at `path`: an empty root and a line saying so.
    void unknown(int connection, const ::ember::glow::Path& path, const std::string& asked, TreeOutput& out);
    // Sends `element` (at `path`) to every listener of it or its parent, and to the
    // connection whose request is being carried out; framed once.
    void publish(const ::ember::glow::Path& path, const ::ember::glow::Element& element, TreeOutput& out);
    // `root`, framed, for one connection.
    static void answer(int connection, const ::ember::glow::Root& root, TreeOutput& out);
    Branch* branchOf(int device);

    std::vector<Branch> branches_;
    std::vector<InstanceEntry> instances_;
    TreeIdentity identity_;
    std::uint32_t identityNumber_ = 0;
    std::map<int, std::set<::ember::glow::Path>> listening_;  // connection -> paths
    int requester_ = 0;                                       // 0: no request is being carried out
};

}  // namespace orva::host::emberplus
