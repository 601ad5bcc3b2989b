// agreesWithBaseline: the check every benchmark makes once, before its timed loop, that
// its subject and its baseline compute the same result; timing two programs that do
// different things would compare nothing. On a difference the benchmark is stopped with
// an error, which the console shows as "ERROR OCCURRED" and the smoke test fails on.
//
//   if (!agreesWithBaseline(state, subjectResult, baselineResult)) return;
#pragma once

#include <benchmark/benchmark.h>

namespace orva::bench {

template <class Result>
bool agreesWithBaseline(benchmark::State& state, const Result& subject, const Result& baseline) {
    if (subject == baseline) {
        return true;
    }
    state.SkipWithError("the subject and its baseline give different results");
    return false;
}

}  // namespace orva::bench
