// Whole events: the Studio C panel, created through its factory, handling one event of
// each class through notify, next to the floor (FloorPanel) handling the same event with
// hand-written code: once formatting with std::snprintf, once with std::to_chars. All
// three run on the same host, driven by the same records, and each reports the heap
// allocations per event it made (counter "allocs"), counted by the counting allocator.
//
//   BM_Event/page_press/component
//   BM_Event/page_press/snprintf_floor
//   BM_Event/page_press/to_chars_floor
//
// Before timing, a run of setup and two rounds of events on a fresh component and a
// fresh floor must give the same traffic (start-up, every command and every parent
// reply, teardown), or the benchmark fails.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/internal/agreement.h"
#include "bench/internal/bench_host.h"
#include "bench/internal/floor_panel.h"
#include "interface/orva_interface.h"
#include "panel/factory.h"
#include "tests/support/counting_allocator.h"

namespace {

using orva::bench::agreesWithBaseline;
using orva::bench::BenchHost;
using orva::bench::FloorPanel;
using orva::bench::SnprintfFormat;
using orva::bench::ToCharsFormat;

// One event as the host delivers it, with the record it points to.
class Event {
public:
    Event() = default;
    // A copy points into its own payload.
    Event(const Event& other)
        : type_(other.type_),
          payload_(other.payload_),
          button_(other.button_),
          revertive_(other.revertive_),
          timer_(other.timer_),
          parentText_(other.parentText_) {
        button_.payload = &payload_;
    }
    Event& operator=(const Event&) = delete;

    static Event press(const char* panel, const char* control) {
        Event event;
        event.type_ = orva_button;
        event.payload_.key = "";
        event.payload_.value = "";
        event.button_.panelId = panel;
        event.button_.controlId = control;
        return event;
    }
    static Event revertive(int32_t device, int32_t index, int32_t state, const char* text) {
        Event event;
        event.type_ = orva_revertive;
        event.revertive_.record = {device, 0, index, state};
        std::strncpy(event.revertive_.text, text, sizeof event.revertive_.text - 1);
        return event;
    }
    static Event timer(int timer) {
        Event event;
        event.type_ = orva_timer;
        event.timer_ = timer;
        return event;
    }
    static Event parent(const char* text) {
        Event event;
        event.type_ = orva_parent;
        event.parentText_ = text;
        return event;
    }

    // Delivers the event; a parent reply is appended to `replies` (when not null) and
    // handed back.
    void deliver(orva_client_callback& component, std::string* replies = nullptr) const {
        const intptr_t answer = component.notify(data(), type_);
        if (type_ == orva_parent && answer != 0) {
            if (replies != nullptr) {
                replies->append("reply ").append(reinterpret_cast<const char*>(answer)).push_back('\n');
            }
            component.notify(answer, orva_release);
        }
    }

private:
    intptr_t data() const {
        switch (type_) {
        case orva_button:
            return reinterpret_cast<intptr_t>(&button_);
        case orva_revertive:
            return reinterpret_cast<intptr_t>(&revertive_);
        case orva_parent:
            return reinterpret_cast<intptr_t>(parentText_);
        default:
            return timer_;
        }
    }

    // The record with its text inline, as a host lays it out.
    struct InlineRevertive {
        orva_revertive_record record;
        char text[64];
    };
    static_assert(offsetof(InlineRevertive, text) == orva_revertive_text_offset);

    int32_t type_ = 0;
    orva_key_value_layout payload_{};
    orva_button_record button_{};
    InlineRevertive revertive_{};
    int timer_ = 0;
    const char* parentText_ = nullptr;
};

// An event class: the events that bring a new component into the state, then the
// events delivered in turn, one per iteration, each leaving the state for the next.
struct EventClass {
    const char* name;
    std::vector<Event> setup;
    std::vector<Event> cycle;
};

// The devices the host's lookups give: the same studio as the panel tests'.
void scriptStudio(BenchHost& host) {
    host.setReply("SD 'StC TX State'", "101 1");
    host.setReply("SD 'StC UMD Driver'", "102 0");
    host.setReply("SD 'StC Studio Out'", "103 7");
    host.setReply("SD 'Studio C Floor House Lights'", "104 0");
}

const std::vector<EventClass>& eventClasses() {
    static const std::vector<EventClass> classes = {
        {"page_press",
         {},
         {Event::press("20", "Page_2"), Event::press("20", "Page_3"), Event::press("20", "Page_4"),
          Event::press("20", "Page_1")}},
        {"layout_pick",
         {},
         {Event::press("4", "Layout_1"), Event::press("4", "Layout_2"), Event::press("4", "Layout_3"),
          Event::press("4", "Layout_8")}},
        {"lamp_status_revertive",
         {},
         {Event::revertive(104, 39, 1, ""), Event::revertive(104, 39, 0, ""), Event::revertive(104, 40, 1, ""),
          Event::revertive(104, 41, 0, "")}},
        {"studio_output_revertive",
         {},
         {Event::revertive(103, 7, 0, "CAM 1"), Event::revertive(103, 7, 0, "Cam 2's view")}},
        {"parent_return_all", {Event::parent("myParam=desk")}, {Event::parent("return=all")}},
        {"tx_state_revertive", {}, {Event::revertive(101, 1, 0, "2"), Event::revertive(101, 1, 0, "0")}},
        // The floor-lights status stays 0, so every press switches and starts the check,
        // and every check finds the target missed and resends.
        {"lighting_press", {}, {Event::press("3", "StC_FL_On")}},
        {"lighting_timer", {}, {Event::timer(4)}},
    };
    return classes;
}

using Factory = orva_client_callback* (*)(orva_client_callback*, const char*);

template <class Format>
orva_client_callback* floorFactory(orva_client_callback* host, const char* path) {
    return new FloorPanel<Format>(host, path);
}

// Start-up, setup, two rounds of events and teardown, as the host sees them.
std::string trafficOf(Factory factory, const EventClass& events) {
    BenchHost host;
    scriptStudio(host);
    std::string traffic;
    host.capture = &traffic;
    {
        const std::unique_ptr<orva_client_callback> component(factory(&host, ""));
        for (const Event& event : events.setup) {
            event.deliver(*component, &traffic);
        }
        for (int round = 0; round < 2; ++round) {
            for (const Event& event : events.cycle) {
                event.deliver(*component, &traffic);
            }
        }
    }
    return traffic;
}

void reportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(orva::counting::allocations() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void benchmarkEvent(benchmark::State& state, Factory factory, const EventClass& events) {
    if (!agreesWithBaseline(state, trafficOf(factory, events), trafficOf(floorFactory<SnprintfFormat>, events))) {
        return;
    }
    BenchHost host;
    scriptStudio(host);
    const std::unique_ptr<orva_client_callback> component(factory(&host, ""));
    for (const Event& event : events.setup) {
        event.deliver(*component);
    }
    const std::size_t count = events.cycle.size();
    std::size_t next = 0;
    const std::size_t before = orva::counting::allocations();
    for (auto _ : state) {
        events.cycle[next].deliver(*component);
        next = next + 1 == count ? 0 : next + 1;
    }
    reportAllocations(state, before);
}

void benchmarkFactory(benchmark::State& state, Factory factory) {
    const EventClass nothing{"factory_destroy", {}, {}};
    if (!agreesWithBaseline(state, trafficOf(factory, nothing), trafficOf(floorFactory<SnprintfFormat>, nothing))) {
        return;
    }
    BenchHost host;
    scriptStudio(host);
    const std::size_t before = orva::counting::allocations();
    for (auto _ : state) {
        delete factory(&host, "");
    }
    reportAllocations(state, before);
}

struct Subject {
    const char* name;
    Factory factory;
};
const Subject subjects[] = {
    {"component", load_orva_client_script},
    {"snprintf_floor", floorFactory<SnprintfFormat>},
    {"to_chars_floor", floorFactory<ToCharsFormat>},
};

[[maybe_unused]] const bool registered = [] {
    // The checked-in configuration, so that start-up reads a real gallery and title.
    setenv("ORVA_CONFIG_DIR", ORVA_SOURCE_DIR "/config", 0);
    setenv("CC_WORKSTATION", "3", 0);
    for (const EventClass& events : eventClasses()) {
        for (const Subject& subject : subjects) {
            benchmark::RegisterBenchmark((std::string("BM_Event/") + events.name + "/" + subject.name).c_str(),
                                         [&events, factory = subject.factory](benchmark::State& state) {
                                             benchmarkEvent(state, factory, events);
                                         });
        }
    }
    for (const Subject& subject : subjects) {
        benchmark::RegisterBenchmark(
            (std::string("BM_Event/factory_destroy/") + subject.name).c_str(),
            [factory = subject.factory](benchmark::State& state) { benchmarkFactory(state, factory); });
    }
    return true;
}();

}  // namespace
