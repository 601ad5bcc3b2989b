// Command building: the panel's builders sending to a host that only reads the text,
// next to the same text formatted with std::snprintf (numeric commands) or joined from
// std::string pieces (text commands) and sent to the same host.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/internal/agreement.h"
#include "bench/internal/bench_host.h"
#include "bench/internal/bench_panel.h"

namespace {

using orva::bench::agreesWithBaseline;
using orva::bench::BenchHost;
using orva::bench::BenchPanel;

void send(orva_client_callback& host, const char* text) { host.notify(reinterpret_cast<intptr_t>(text), orva_command); }

// One command each, sent once through the panel's builder and once through its baseline.

void routerRegisterByBuilder(BenchPanel& panel) { panel.routerRegister(12, 3, 3, true); }

void routerRegisterBySnprintf(orva_client_callback& host) {
    char text[32];
    std::snprintf(text, sizeof text, "RR %d %d %d 'ADD'", 12, 3, 3);
    send(host, text);
}

void gpiSetByBuilder(BenchPanel& panel) { panel.gpiSet(7, true, 14, true); }

void gpiSetBySnprintf(orva_client_callback& host) {
    char text[32];
    std::snprintf(text, sizeof text, "GS %d %d %d %d", 7, 14, 1, 1);
    send(host, text);
}

// A typical property set, in either side's text type, made once as a panel's constants
// would be. The texts hold no "'", so the builder's quote replacement has nothing to do
// and the plain join sends the same text.
template <class Text>
struct PropertySet {
    Text property{"statesheet"};
    Text value{"ZRSourceSelected"};
    Text panel{"20"};
    Text control{"Page_1"};
};

void textPutByBuilder(BenchPanel& panel) {
    static const PropertySet<orva_string> set;
    panel.textPut(set.property, set.value, set.panel, set.control);
}

void textPutByConcatenation(orva_client_callback& host) {
    static const PropertySet<std::string> set;
    const std::string text = "TP '" + set.property + "=" + set.value + "' '" + set.panel + "' '" + set.control + "'";
    send(host, text.c_str());
}

// The text one send puts through the host.
template <class Sender>
std::string sentText(BenchHost& host, Sender sendOnce) {
    std::string text;
    host.capture = &text;
    sendOnce();
    host.capture = nullptr;
    return text;
}

template <void (*build)(BenchPanel&), void (*baseline)(orva_client_callback&)>
void benchmarkBuilder(benchmark::State& state) {
    BenchHost host;
    BenchPanel panel(&host);
    if (!agreesWithBaseline(state, sentText(host, [&] { build(panel); }), sentText(host, [&] { baseline(host); }))) {
        return;
    }
    for (auto _ : state) {
        build(panel);
    }
}

template <void (*baseline)(orva_client_callback&)>
void benchmarkBaseline(benchmark::State& state) {
    BenchHost host;
    for (auto _ : state) {
        baseline(host);
    }
}

// Registers "<family>/builder" and, right after it, "<family>/<baselineName>".
template <void (*build)(BenchPanel&), void (*baseline)(orva_client_callback&)>
void registerPair(const std::string& family, const std::string& baselineName) {
    benchmark::RegisterBenchmark((family + "/builder").c_str(), benchmarkBuilder<build, baseline>);
    benchmark::RegisterBenchmark((family + "/" + baselineName).c_str(), benchmarkBaseline<baseline>);
}

[[maybe_unused]] const bool registered = [] {
    registerPair<routerRegisterByBuilder, routerRegisterBySnprintf>("BM_RouterRegister", "snprintf_baseline");
    registerPair<gpiSetByBuilder, gpiSetBySnprintf>("BM_GpiSet", "snprintf_baseline");
    registerPair<textPutByBuilder, textPutByConcatenation>("BM_TextPut", "concat_baseline");
    return true;
}();

}  // namespace
