// Long input at linear cost: an operator line made of one unknown word of up to 10 MB
// (the command table's near names are looked for, and a line past its limit is
// refused), and a panel file of up to 200,000 controls (every id checked against the
// others). Each beside its floor, the least any reader must do with the same input:
// a copy of the line and a pass over its bytes, and pugixml's parse of the same panel with one look at
// each control's attributes. "BigO" in the output is the fitted cost per byte or
// control; both stay in a constant ratio to their floor from the smallest size to the
// largest. The 200,000-control run is left out of the smoke run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include <unistd.h>
#include <pugixml.hpp>

#include "bench/internal/agreement.h"
#include "host/host_session.h"
#include "host/panel_file.h"
#include "host/script_interpreter.h"
#include "host/simulated_devices.h"

namespace {

using namespace orva::host;

// "prss" repeated to `bytes`: no command, but near to one while it is short.
std::string unknownWord(std::size_t bytes) {
    std::string word;
    word.reserve(bytes);
    while (word.size() < bytes) {
        word += "prss";
    }
    word.resize(bytes);
    return word;
}

void BM_UnknownWordLine(benchmark::State& state) {
    const std::string line = unknownWord(static_cast<std::size_t>(state.range(0)));
    SessionOptions options;
    options.componentPath = ORVA_COMPONENT_PATH;
    options.panelFolder = ORVA_SOURCE_ROOT "/panels";
    options.configFolder = ORVA_SOURCE_ROOT "/config";
    options.virtualTime = true;
    options.devices = addSimulatedDevices;
    HostSession session(options, {});
    ScriptInterpreter interpreter(session);
    if (!orva::bench::agreesWithBaseline(state, static_cast<bool>(interpreter.execute(line).failure), true)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(interpreter.execute(line));
    }
    state.SetComplexityN(state.range(0));
}

// Every reader copies the line and looks at each byte once (here: for a NUL).
void BM_UnknownWordLineFloor(benchmark::State& state) {
    const std::string line = unknownWord(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const std::string copy(line);
        benchmark::DoNotOptimize(copy.find('\0'));
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_UnknownWordLine)
    ->ArgName("bytes")
    ->RangeMultiplier(16)
    ->Range(1 << 10, 10 << 20)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_UnknownWordLineFloor)
    ->ArgName("bytes")
    ->RangeMultiplier(16)
    ->Range(1 << 10, 10 << 20)
    ->Complexity(benchmark::oN);

// A panel file of `controls` buttons, written once per size to the temporary folder.
std::string panelOf(int controls) {
    const std::string path = (std::filesystem::temp_directory_path() / ("orva-bench-panel-" + std::to_string(getpid()) +
                                                                        "-" + std::to_string(controls) + ".orva_ui"))
                                 .string();
    std::ofstream out(path, std::ios::binary);
    out << "<panel width=\"1024\" height=\"768\">\n";
    for (int i = 0; i < controls; ++i) {
        out << "  <control id=\"Button_" << i << "\" kind=\"button\" x=\"" << i % 1000 << "\" y=\"" << i / 1000
            << "\" width=\"10\" height=\"10\" text=\"B" << i << "\"/>\n";
    }
    out << "</panel>\n";
    return path;
}

void BM_PanelFile(benchmark::State& state) {
    const int controls = static_cast<int>(state.range(0));
    const std::string path = panelOf(controls);
    const auto first = loadPanelFile(path);
    const auto* panel = std::get_if<PanelFile>(&first);
    if (orva::bench::agreesWithBaseline(state, panel == nullptr ? 0 : static_cast<int>(panel->controls.size()),
                                        controls)) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(loadPanelFile(path));
        }
    }
    std::filesystem::remove(path);
    state.SetComplexityN(state.range(0));
}

// pugixml's parse of the same file and one look at each control's attributes.
void BM_PanelFileFloor(benchmark::State& state) {
    const int controls = static_cast<int>(state.range(0));
    const std::string path = panelOf(controls);
    for (auto _ : state) {
        pugi::xml_document document;
        document.load_file(path.c_str());
        int seen = 0;
        for (const pugi::xml_node control : document.document_element().children("control")) {
            for (const pugi::xml_attribute attribute : control.attributes()) {
                benchmark::DoNotOptimize(attribute.value());
            }
            ++seen;
        }
        if (seen != controls) {
            state.SkipWithError("the floor did not see every control");
            break;
        }
    }
    std::filesystem::remove(path);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_PanelFile)
    ->ArgName("controls")
    ->RangeMultiplier(10)
    ->Range(200, 200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelFileFloor)
    ->ArgName("controls")
    ->RangeMultiplier(10)
    ->Range(200, 200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
