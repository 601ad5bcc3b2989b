// The whole present state of the studio as the browser draws it, as one JSON message:
//
//   {"type":"state","alive":true,"virtualTime":true,"now":1000,
//    "panels":[{"panel":"20","path":"panels/Home_Menu.orva_ui","width":1024,"height":96,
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
//   other shown one; each control with its place from the panel file and its present
//   properties (a state sheet's values already applied) and enabled state.
// - router and gpi: the devices the operator's route, gpi and fault act on; null
//   without one. info: every information driver, its writes newest first (the newest
//   maxWrites of them).
// - now: the clock, on the virtual clock only (null on the real one, so that the state
//   stays the same while nothing happens).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/host_session.h"

namespace orva::web {

inline constexpr std::size_t maxWrites = 200;

std::string stateMessage(const host::HostSession& session, const std::vector<std::string>& shownOrder);

}  // namespace orva::web
