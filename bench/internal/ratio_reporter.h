// RatioReporter: the console output, and after it one table of the whole-event
// benchmarks: per event class the component's time per event over each floor's, and
// the allocations per event of the component and of the snprintf floor. A class is
// measured by the median of its repetitions when the run repeats
// (--benchmark_repetitions), else by its one run. A class not run with all three of
// component, snprintf_floor and to_chars_floor is left out.
//
//   | Event class | component / snprintf floor | component / to_chars floor | allocations ... |
//   | page_press  | 1.12x                      | 1.30x                      | 0 / 0           |
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orva::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                keep(run, median);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (classes_.empty()) {
            return;
        }
        std::printf("\n| Event class | component / snprintf floor | component / to_chars floor | "
                    "allocations per event (component / floor) |\n|---|---|---|---|\n");
        // By name: interleaved repetitions run the classes in a random order.
        for (const auto& [name, measured] : classes_) {
            // A class the filter left incomplete has no ratio.
            if (measured.time.size() < 3) {
                continue;
            }
            std::printf("| %s | %.2fx | %.2fx | %.0f / %.0f |\n", name.c_str(),
                        measured.time.at("component") / measured.time.at("snprintf_floor"),
                        measured.time.at("component") / measured.time.at("to_chars_floor"),
                        measured.allocations.at("component"), measured.allocations.at("snprintf_floor"));
        }
    }

private:
    struct Class {
        std::map<std::string, double> time;
        std::map<std::string, double> allocations;
        std::map<std::string, bool> fromMedian;
    };

    // "BM_Event/<class>/<subject>", possibly with a repetition suffix.
    void keep(const Run& run, bool median) {
        const std::string name = run.run_name.function_name;
        const std::string prefix = "BM_Event/";
        const std::size_t subjectStart = name.rfind('/');
        if (name.rfind(prefix, 0) != 0 || subjectStart <= prefix.size()) {
            return;
        }
        const std::string className = name.substr(prefix.size(), subjectStart - prefix.size());
        const std::string subject = name.substr(subjectStart + 1);
        Class& measured = classes_[className];
        if (measured.fromMedian[subject] && !median) {
            return;
        }
        measured.fromMedian[subject] = median;
        measured.time[subject] = run.GetAdjustedRealTime();
        const auto allocations = run.counters.find("allocs");
        measured.allocations[subject] = allocations == run.counters.end() ? 0 : allocations->second.value;
    }

    std::map<std::string, Class> classes_;
};

}  // namespace orva::bench
