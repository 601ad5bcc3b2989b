// RemoteElement: the element of an Ember+ provider that holds one device's state, as
// the host's Ember+ device (ember_devices.h) asks for it and reads it back:
//   a router's matrix:   target t routed from source s gives {t, s, ""}
//   a GPI device's node: boolean parameter p under it gives {p, 0 or 1, ""}
//   an info driver's node: string parameter i under it gives {i, 0, text}
// (an integer, real or boolean for a slot reads as its text, an integer 0 or 1 for a
// point as that state).
//
// absorb() reads a message in any of the shapes providers answer with: the element
// qualified with its children numbered inside it, each child qualified on its own, or
// all of it nested by number from the root. `listed` is set when the message is an
// answer to directoryRequest() (the element itself, or a child of a node). An element
// of the wrong kind there makes `wrongKind` say so, naming the path, what it is and what
// the device needs, and the message no answer:
//   "ember-path 1.1 is a node; a router needs a matrix"
//   "ember-path 3 holds 3.1, a string parameter; a GPI device needs booleans"
//   "ember-path 2 holds 2.1, a parameter; a router needs a matrix" (a provider that
//   answers a listing with the children alone)
// (an information driver takes strings, enumerations, integers and reals; a GPI device
// booleans and integers).
//
// stateText() words an index's state as a refusal names it: a router's `source 10`, a
// point's `0`, a slot's `"on air"`.
//
// Pure: no state beyond the kind and the path.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ember/glow.h"
#include "host/devices.h"

namespace orva::host::emberplus {

class RemoteElement {
public:
    RemoteElement(DeviceKind kind, ::ember::glow::Path path) : kind_(kind), path_(std::move(path)) {}

    const ::ember::glow::Path& path() const { return path_; }

    // GetDirectory on the element: answered with its state, and it makes this consumer a
    // listener of its changes.
    ::ember::glow::Root directoryRequest() const;
    // An absolute connection of the matrix: target <- source.
    ::ember::glow::Root routeRequest(int target, int source) const;
    // A new value for the parameter numbered `index` below the node.
    ::ember::glow::Root valueRequest(int index, ::ember::glow::Value value) const;

    struct Update {
        int index = 0;
        int state = 0;
        std::string text;
        bool operator==(const Update&) const = default;
    };
    // Besides the state: what the provider says of writing each index (a parameter's
    // access, where the message gives it: true for write or readWrite), and the targets
    // it answered with a disposition of locked (a take it refused; their update is the
    // state that stays).
    struct Reading {
        std::vector<Update> updates;
        bool listed = false;
        std::optional<std::string> wrongKind;
        std::map<int, bool> writable;
        std::set<int> locked;
    };
    Reading absorb(const ::ember::glow::Root& root) const;

private:
    // `child` names the first element seen right below the path ("2.1, a parameter").
    void absorbElement(const ::ember::glow::Element& element, const ::ember::glow::Path& parent, Reading& reading,
                       std::optional<std::string>& child) const;

    DeviceKind kind_;
    ::ember::glow::Path path_;
};

// "source 10", "1", "\"on air\"" for the kind's Update.
std::string stateText(DeviceKind kind, const RemoteElement::Update& update);

// "1.1"
std::string pathText(const ::ember::glow::Path& path);

}  // namespace orva::host::emberplus
