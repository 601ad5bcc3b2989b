// Any requests, one per line, carried out by the browser console on the simulated studio
// (no component): a client that applies every "changes" message it gets to the state it
// got first draws exactly the state a client connecting afterwards gets. A change left
// out of the messages, or one they carry wrongly, traps.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tests/host/session_test_helpers.h"
#include "tests/web/client_view.h"
#include "web/web_console.h"

namespace {

using orva::web::WebConsole;

// One session for every input: what an input changed is the next input's start.
struct Studio {
    orva::host::HostSession session{session_test::checkedInStudio()};
    std::ostringstream diagnostics;
    WebConsole console{session, diagnostics};

    nlohmann::json stateOfNewcomer() {
        const WebConsole::ClientId newcomer = console.connect();
        const nlohmann::json state = nlohmann::json::parse(*console.take(newcomer));
        console.disconnect(newcomer);
        return state;
    }
};

void takeAll(WebConsole& console, WebConsole::ClientId client, web_test::ClientView& view) {
    while (auto message = console.take(client)) {
        view.apply(nlohmann::json::parse(*message));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Studio studio;
    std::string_view requests(reinterpret_cast<const char*>(data), size);
    const WebConsole::ClientId client = studio.console.connect();
    web_test::ClientView view;
    takeAll(studio.console, client, view);
    while (!requests.empty()) {
        const std::size_t end = std::min(requests.find('\n'), requests.size());
        studio.console.receive(client, requests.substr(0, end));
        studio.console.endTurn();
        takeAll(studio.console, client, view);
        requests.remove_prefix(std::min(end + 1, requests.size()));
    }
    if (studio.console.dropped(client)) {
        studio.console.disconnect(client);
        return 0;  // too many requests at once for the queue: nothing to compare
    }
    if (view.state != studio.stateOfNewcomer()) {
        __builtin_trap();
    }
    studio.console.disconnect(client);
    return 0;
}
