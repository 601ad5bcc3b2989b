// RatioReporter: the console output, and after it one table of the whole-event
// benchmarks: per event class the component's time per event over each floor's, and
// the allocations per event of the component and of the snprintf floor. With
// --benchmark_repetitions each repetition of the component is set against the same
// repetition of the floor (interleaved, they ran side by side), and the table gives the
// median ratio with the least and the most, "1.12x (1.05-1.20)"; one run gives one
// ratio. A class not run with all three of component, snprintf_floor and
// to_chars_floor is left out. Run it without --benchmark_report_aggregates_only, which
// would hide the repetitions.
//
//   | Event class | component / snprintf floor | component / to_chars floor | allocations ... |
//   | page_press  | 0.41x (0.38-0.47)          | 1.10x (1.02-1.21)          | 0 / 0           |
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                keep(run);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (classes_.empty()) {
            return;
        }
        std::printf(
            "\n| Event class | component / snprintf floor | component / to_chars floor | "
            "allocations per event (component / floor) |\n|---|---|---|---|\n");
        // By name: interleaved repetitions run the classes in a random order.
        for (const auto& [name, measured] : classes_) {
            // A class the filter left incomplete has no ratio.
            if (measured.times.size() < 3) {
                continue;
            }
            std::printf("| %s | %s | %s | %.0f / %.0f |\n", name.c_str(), ratios(measured, "snprintf_floor").c_str(),
                        ratios(measured, "to_chars_floor").c_str(), measured.allocations.at("component"),
                        measured.allocations.at("snprintf_floor"));
        }
    }

private:
    struct Class {
        std::map<std::string, std::map<long long, double>> times;  // subject -> repetition -> time
        std::map<std::string, double> allocations;
    };

    // The component over the floor, repetition by repetition: "1.12x (1.05-1.20)".
    static std::string ratios(const Class& measured, const std::string& floor) {
        std::vector<double> each;
        const auto& floorTimes = measured.times.at(floor);
        for (const auto& [repetition, time] : measured.times.at("component")) {
            if (const auto paired = floorTimes.find(repetition); paired != floorTimes.end()) {
                each.push_back(time / paired->second);
            }
        }
        if (each.empty()) {
            return "-";
        }
        std::sort(each.begin(), each.end());
        const double median =
            each.size() % 2 == 1 ? each[each.size() / 2] : (each[each.size() / 2 - 1] + each[each.size() / 2]) / 2;
        char text[64];
        if (each.size() == 1) {
            std::snprintf(text, sizeof text, "%.2fx", median);
        } else {
            std::snprintf(text, sizeof text, "%.2fx (%.2f-%.2f)", median, each.front(), each.back());
        }
        return text;
    }

    // "BM_Event/<class>/<subject>", possibly with a repetition suffix.
    void keep(const Run& run) {
        const std::string name = run.run_name.function_name;
        const std::string prefix = "BM_Event/";
        const std::size_t subjectStart = name.rfind('/');
        if (name.rfind(prefix, 0) != 0 || subjectStart <= prefix.size()) {
            return;
        }
        const std::string className = name.substr(prefix.size(), subjectStart - prefix.size());
        const std::string subject = name.substr(subjectStart + 1);
        Class& measured = classes_[className];
        measured.times[subject][run.repetition_index] = run.GetAdjustedRealTime();
        const auto allocations = run.counters.find("allocs");
        measured.allocations[subject] = allocations == run.counters.end() ? 0 : allocations->second.value;
    }

    std::map<std::string, Class> classes_;
};

}  // namespace orva::bench
