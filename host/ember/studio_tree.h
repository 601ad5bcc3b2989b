// StudioTree: the studio as an Ember+ tree, and what its provider does with each
// consumer's messages. It knows no sockets: a message in gives messages out, each for
// one connection, and a change of a consumer's asks goes through StudioOperations, the
// same operations an operator uses (HostSession's route, gpi and slot).
//
// The tree, from the studio's devices in their configured order (n = 1, 2, ...):
//   n          node "router201", "info101", "gpi301" (description: the device's name)
//   n.1        a router's matrix "matrix": one-to-N, linear; target numbers are the
//              destination indexes, source numbers the source numbers (so a router with
//              destinations 1 to 12 and sources 1 to 12 has 13 of each, 0 unnamed)
//   n.2        its labels node, n.2.1 "targets" and n.2.2 "sources": read-only strings
//              numbered by signal ("t12" = "STUDIO OUT", "s10" = "PGM")
//   n.<index>  an information slot: a writable string "slot1"; a driver that records
//              writes (the UMD driver) shows its latest texts read-only, "text1005".
//              A slot first written later appears then (announced to the listeners).
//   n.<point>  a GPI point: "output14" writable, "input40" read-only (a point some
//              follow rule names as its input) booleans
//
// Requests are read in every form the peers send (qualified, or nested by number;
// contents a consumer echoes are ignored). GetDirectory answers the element asked
// about, with its children listed (a matrix: contents with its labels, an empty
// children collection, targets, sources and connections) and makes the connection a
// listener of that element; Subscribe does the same without an answer, Unsubscribe
// undoes both. A change of an element goes to every connection that listens to it or
// to its parent, and to the connection whose request caused it. A write that is
// refused (a read-only element, a value of the wrong type, a route the router has no
// destination or source for) is answered with the current value; a matrix answer then
// carries disposition "locked". An unknown path is ignored.
//
// Host thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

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

struct Outgoing {
    int connection = 0;
    ::ember::glow::Root root;
};

class StudioTree {
public:
    explicit StudioTree(const std::vector<DeviceConfig>& devices);

    // A consumer's message; the answers and changes it causes are appended to `out`.
    void request(int connection, const ::ember::glow::Root& root, StudioOperations& studio,
                 std::vector<Outgoing>& out);
    // A device's new state (DeviceChanged), for every listener.
    void changed(const Revertive& state, std::vector<Outgoing>& out);
    // The connection is gone: it listens to nothing.
    void disconnected(int connection) { listening_.erase(connection); }

private:
    struct Branch {
        DeviceConfig config;
        std::uint32_t number = 0;
        std::map<int, int> routes;           // router: destination -> source
        std::map<int, std::string> texts;    // info: index -> text
        std::map<int, bool> points;          // gpi: point -> state
        std::set<int> inputs;                // gpi: the points that are inputs
    };
    enum class Place { Root, Device, Matrix, Labels, TargetLabels, SourceLabels, TargetLabel, SourceLabel, Slot, Point };
    struct Found {
        Place place = Place::Root;
        Branch* branch = nullptr;
        int index = 0;
    };

    static bool isParameter(Place place);
    std::optional<Found> find(const ::ember::glow::Path& path);
    ::ember::glow::Element element(const Found& found, const ::ember::glow::Address& address) const;
    ::ember::glow::ElementCollection children(const Found& found) const;
    ::ember::glow::Element listing(const Found& found, const ::ember::glow::Path& path) const;
    ::ember::glow::Matrix matrixState(const Branch& branch, const ::ember::glow::Address& address) const;
    ::ember::glow::ParameterContents parameterContents(const Found& found) const;

    void walk(int connection, const ::ember::glow::Element& element, const ::ember::glow::Path& parent,
              StudioOperations& studio, std::vector<Outgoing>& out);
    void command(int connection, const ::ember::glow::Command& command, const ::ember::glow::Path& path,
                 std::vector<Outgoing>& out);
    void setValue(int connection, const ::ember::glow::Path& path, const ::ember::glow::Value& value,
                  StudioOperations& studio, std::vector<Outgoing>& out);
    void connect(int connection, const ::ember::glow::Path& path, const std::vector<::ember::glow::Connection>& wanted,
                 StudioOperations& studio, std::vector<Outgoing>& out);
    // Sends `element` (at `path`) to every listener of it or its parent, and to the
    // connection whose request is being carried out.
    void publish(const ::ember::glow::Path& path, ::ember::glow::Element element, std::vector<Outgoing>& out);
    Branch* branchOf(int device);

    std::vector<Branch> branches_;
    std::map<int, std::set<::ember::glow::Path>> listening_;  // connection -> paths
    int requester_ = 0;                                         // 0: no request is being carried out
};

}  // namespace orva::host::emberplus
