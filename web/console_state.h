// ConsoleState: the present state of the studio as the browser draws it, kept as it was
// last sent, so that a client gets the whole of it once and from then on only what
// changed.
//
// message() is the whole state, for a client that connects (or reloads):
//
//   {"type":"state","alive":true,"virtualTime":true,"now":1000,
//    "panels":[{"panel":"20","file":"Home_Menu.orva_ui","error":null,"width":1024,"height":96,
//               "controls":[{"id":"Page_1","kind":"button","x":16,"y":16,"width":232,
//                            "height":64,"enabled":true,
//                            "properties":{"colour.background":"gold","text":"Home"}}]}],
//    "router":{"device":201,"name":"Studio C Vision Router",
//              "sources":[{"number":1,"name":"CAM 1"}],
//              "destinations":[{"index":12,"name":"STUDIO OUT","source":10}]},
//    "gpi":{"device":301,"name":"Studio C Lighting GPI","points":[{"point":1,"state":0}],
//           "follows":[{"input":40,"output":14,"delay":150,"fault":"none"}]},
//    "info":[{"device":102,"name":"Studio C UMD Driver","slots":[{"index":1,"text":"0"}],
//             "writes":[{"time":2000,"index":1007,"text":"1"}]}]}
//
// - panels: the shown ones, in the order given (the order they were shown), then any
//   other shown one; each with its file's name (not its path), and each control with
//   its place from the panel file and its present properties (a state sheet's values
//   already applied) and enabled state. error: why the file, changed on disk, could
//   not be read again (PanelSet::reloadError, with its line), null when it could; the
//   controls are then the last good file's.
// - router and gpi: the devices the operator's route, gpi and fault act on; null
//   without one. info: every information driver, its writes newest first (the newest
//   maxWrites of them).
// - now: the clock, on the virtual clock only (null on the real one).
//
// update() reads the session again and gives what differs from the state sent before
// as one message, nullopt when nothing does. Only the members that changed are there:
//
//   {"type":"changes",
//    "alive":false, "now":1100,                          as in the state
//    "shown":["20","3"],                                 the shown panels' order, when it changed
//    "panels":[{"panel":"3",...}],                       a panel newly shown, reloaded
//                                                        to another layout or error, whole
//    "controls":[{"panel":"20","id":"Page_1","enabled":true,"properties":{...}}],
//    "router":{...}, "gpi":{...}, "info":[...],          a device that is another now, whole
//    "routes":[{"index":12,"source":2}],                 a destination's new source
//    "points":[{"point":14,"state":1}],
//    "follows":[{"input":40,"output":14,"delay":150,"fault":"stuck"}],
//    "slots":[{"device":101,"index":1,"text":"2"}],      text null: the slot is gone
//    "writes":[{"device":102,"writes":[...],"kept":200}]}  the new writes, newest first,
//                                                        before the ones kept of those known
//
// A client that applies the changes to the state it has holds the state message() gives.
// Host thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_session.h"

namespace orva::web {

class ConsoleState {
public:
    static constexpr std::size_t maxWrites = 200;

    ConsoleState();
    ConsoleState(const ConsoleState&) = delete;
    ConsoleState& operator=(const ConsoleState&) = delete;
    ~ConsoleState();

    // The state as updated last; before any update, an empty studio.
    std::string message() const;
    std::optional<std::string> update(const host::HostSession& session, const std::vector<std::string>& shownOrder);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orva::web
