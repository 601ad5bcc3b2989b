// The host on a long operator script: orva-host's whole path (operator line, button
// event, the component's commands parsed and carried out, revertives, the trace and
// the component's debug output followed after every call) for a long script on the
// virtual clock, printing to a stream that discards. The counter "per_line" is the cost
// of one script line; "quiet:1" runs as --quiet does. The 100,000-line runs are the
// measurement; the 1,000-line ones keep the smoke run short.
#include <benchmark/benchmark.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "host/host_session.h"
#include "host/operator_input.h"
#include "host/simulated_devices.h"
#include "host/text_trace.h"

namespace {

using namespace orva::host;

// A stream buffer that takes every character and keeps none.
class Discard final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// A round through every page of the panel, repeated to `lines` lines.
std::string longScript(int lines) {
    static const char* const round[] = {
        "press 20 Page_4",  "press 4 Layout_3",  "press 4 Confirm",   "wait 600",
        "press 20 Page_2",  "press 2 Rehearse",  "press 2 TX",        "route \"STUDIO OUT\" \"CAM 2\"",
        "press 20 Page_3",  "press 3 StC_FL_On", "wait 1000",         "press 3 StC_FL_Off",
        "press 20 Page_1",  "parent myParam=hello",
    };
    std::string script;
    for (int line = 0; line < lines; ++line) {
        script += round[line % std::size(round)];
        script += '\n';
    }
    return script;
}

void BM_HostLongScript(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(1));
    const std::string script = longScript(lines);
    SessionOptions options;
    options.componentPath = ORVA_COMPONENT_PATH;
    options.panelFolder = ORVA_SOURCE_ROOT "/panels";
    options.configFolder = ORVA_SOURCE_ROOT "/config";
    options.workstation = 3;
    options.virtualTime = true;
    options.devices = addSimulatedDevices;
    const bool quiet = state.range(0) != 0;
    Discard discard;
    std::ostream out(&discard);
    for (auto _ : state) {
        TextTrace trace(out, quiet);
        HostSession session(options, {&trace});
        if (session.start()) {
            state.SkipWithError("the component did not start");
            return;
        }
        std::istringstream in(script);
        if (runScript(in, session, trace) != 0) {
            state.SkipWithError("a line of the script failed");
            return;
        }
    }
    state.counters["per_line"] =
        benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostLongScript)
    ->ArgNames({"quiet", "lines"})
    ->ArgsProduct({{0, 1}, {1000, 100000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
