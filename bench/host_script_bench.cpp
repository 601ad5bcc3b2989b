// The host on a long operator script: orva-host's whole path (operator line, button
// event, the component's commands parsed and carried out, revertives, the trace and
// the component's debug output followed) for the mixed block of
// bench/scripts/mixed_block.script (presses, routes, gpi, waits, slots, parent lines)
// repeated to `lines` lines on the virtual clock, printing to a stream that discards.
// "quiet:1" runs as --quiet does, "quiet:0" traces as orva-host does to a file (lines
// held and flushed before each call into the component). Beside it the floor: the same
// events the host delivered (recorded once from the quiet run), handed to the component
// directly, through its factory, with a host that only answers. The counter "per_line"
// is the cost of one script line. The 100,000-line runs are the measurement; the
// 1,000-line ones keep the smoke run short.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

#include "bench/internal/bench_host.h"
#include "host/host_session.h"
#include "host/operator_input.h"
#include "host/simulated_devices.h"
#include "host/text_trace.h"
#include "interface/host_records.h"
#include "panel/factory.h"

namespace {

using namespace orva::host;

// A stream buffer that takes every character and keeps none.
class Discard final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The mixed block repeated to `lines` lines.
std::string longScript(int lines) {
    std::ifstream in(ORVA_SOURCE_ROOT "/bench/scripts/mixed_block.script");
    std::vector<std::string> block;
    for (std::string line; std::getline(in, line);) {
        block.push_back(line);
    }
    std::string script;
    for (int line = 0; !block.empty() && line < lines; ++line) {
        script += block[static_cast<std::size_t>(line) % block.size()];
        script += '\n';
    }
    return script;
}

SessionOptions scriptOptions() {
    SessionOptions options;
    options.componentPath = ORVA_COMPONENT_PATH;
    options.panelFolder = ORVA_SOURCE_ROOT "/panels";
    options.configFolder = ORVA_SOURCE_ROOT "/config";
    options.workstation = 3;
    options.virtualTime = true;
    options.devices = addSimulatedDevices;
    return options;
}

// One whole run of the script; false when the component did not start or a line failed.
bool runWholeScript(const std::string& script, bool quiet, std::ostream& out, Observer* also = nullptr) {
    TextTrace trace(out, quiet, TextTrace::Flushing::WhenAsked);
    std::vector<Observer*> observers = {&trace};
    if (also != nullptr) {
        observers.push_back(also);
    }
    HostSession session(scriptOptions(), observers);
    if (session.start()) {
        return false;
    }
    std::istringstream in(script);
    return runScript(in, session, trace) == 0;
}

void BM_HostLongScript(benchmark::State& state) {
    const bool quiet = state.range(0) != 0;
    const int lines = static_cast<int>(state.range(1));
    const std::string script = longScript(lines);
    Discard discard;
    std::ostream out(&discard);
    for (auto _ : state) {
        if (!runWholeScript(script, quiet, out)) {
            state.SkipWithError("the component did not start, or a line of the script failed");
            return;
        }
    }
    state.counters["per_line"] =
        benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// With --benchmark_repetitions, the least and the most beside the median.
double least(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }
double most(const std::vector<double>& runs) { return *std::max_element(runs.begin(), runs.end()); }

BENCHMARK(BM_HostLongScript)
    ->ArgNames({"quiet", "lines"})
    ->ArgsProduct({{0, 1}, {1000, 100000}})
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", most)
    ->Unit(benchmark::kMillisecond);

// What the host delivered to the component, in order, as records ready to hand over.
class DeliveredEvents final : public Observer {
public:
    unsigned interest() const override { return Traffic; }
    void observe(const Observation& observation) override {
        if (const auto* button = std::get_if<ButtonSent>(&observation.event)) {
            events_.emplace_back(std::make_unique<orva::interface::ButtonRecord>(
                std::string(button->panel), std::string(button->control), std::string(button->key),
                button->key.empty() ? std::nullopt : std::optional<std::string>(button->value)));
        } else if (const auto* revertive = std::get_if<RevertiveSent>(&observation.event)) {
            const Revertive& sent = revertive->revertive;
            events_.emplace_back(
                std::make_unique<orva::interface::RevertiveRecord>(sent.device, sent.index, sent.state, sent.text));
        } else if (const auto* timer = std::get_if<TimerSent>(&observation.event)) {
            events_.emplace_back(timer->timer);
        } else if (const auto* parent = std::get_if<ParentSent>(&observation.event)) {
            events_.emplace_back(std::string(parent->text));
        }
    }

    // Creates the component through its factory, delivers every event, destroys it.
    void deliver(orva::bench::BenchHost& host) const {
        orva_client_callback* component = load_orva_client_script(&host, ORVA_SOURCE_ROOT "/panels");
        for (const Event& event : events_) {
            std::visit(
                [&](const auto& each) {
                    using E = std::decay_t<decltype(each)>;
                    if constexpr (std::is_same_v<E, std::unique_ptr<orva::interface::ButtonRecord>>) {
                        component->notify(each->data(), orva_button);
                    } else if constexpr (std::is_same_v<E, std::unique_ptr<orva::interface::RevertiveRecord>>) {
                        component->notify(each->data(), orva_revertive);
                    } else if constexpr (std::is_same_v<E, int>) {
                        component->notify(static_cast<intptr_t>(each), orva_timer);
                    } else {
                        const intptr_t reply = component->notify(reinterpret_cast<intptr_t>(each.c_str()), orva_parent);
                        if (reply != 0) {
                            component->notify(reply, orva_release);
                        }
                    }
                },
                event);
        }
        delete component;
    }

    std::size_t size() const { return events_.size(); }

private:
    using Event = std::variant<std::unique_ptr<orva::interface::ButtonRecord>,
                               std::unique_ptr<orva::interface::RevertiveRecord>, int, std::string>;
    std::vector<Event> events_;
};

void BM_HostLongScriptFloor(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    DeliveredEvents delivered;
    Discard discard;
    std::ostream out(&discard);
    if (!runWholeScript(longScript(lines), true, out, &delivered) || delivered.size() == 0) {
        state.SkipWithError("the host's run of the script, which the floor replays, failed");
        return;
    }
    orva::bench::BenchHost host;
    host.setReply("SD 'StC TX State'", "101 1");
    host.setReply("SD 'StC UMD Driver'", "102 0");
    host.setReply("SD 'StC Studio Out'", "201 12");
    host.setReply("SD 'Studio C Floor House Lights'", "301 0");
    for (auto _ : state) {
        delivered.deliver(host);
    }
    state.counters["per_line"] =
        benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostLongScriptFloor)
    ->ArgNames({"lines"})
    ->Arg(1000)
    ->Arg(100000)
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", most)
    ->Unit(benchmark::kMillisecond);

}  // namespace
