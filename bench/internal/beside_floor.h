// Registers a subject beside its floor for every row of a table, so that a run lists
// each row's two timings next to each other:
//   registerBesideFloor("BM_ParseCommand", texts, "parser", parse, "space_cut_floor", cutFloor)
// gives BM_ParseCommand/TP/parser, BM_ParseCommand/TP/space_cut_floor, BM_ParseCommand/ET/...
// A row has a `name`; each run is called as run(state, row). The rows must outlive the
// benchmarks (a table at namespace scope).
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace orva::bench {

template <class Rows, class Subject, class Floor>
bool registerBesideFloor(const std::string& family, const Rows& rows, const char* subjectName, Subject subject,
                         const char* floorName, Floor floor) {
    for (const auto& row : rows) {
        const std::string prefix = family + "/" + row.name + "/";
        benchmark::RegisterBenchmark((prefix + subjectName).c_str(), subject, row);
        benchmark::RegisterBenchmark((prefix + floorName).c_str(), floor, row);
    }
    return true;
}

}  // namespace orva::bench
