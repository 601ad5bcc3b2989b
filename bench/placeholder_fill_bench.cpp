// Placeholder filling: orva_string's chained arg on the "XI" query template and multiArg
// with nine values on the textGet mismatch diagnostic, next to std::string find and
// replace of each placeholder in turn.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "bench/internal/agreement.h"
#include "hostlib/orva_string.h"

namespace {

using orva::bench::agreesWithBaseline;

constexpr const char* findControlsTemplate = "XI '%1' '%2'";

// The diagnostic textGet writes when the reply names another property.
constexpr const char* mismatchDiagnostic =
    "textGet: value returned \"%1\" was not the value requested \"%2\" (value returned was \"%3\" from "
    "control \"%4\", on panel \"%5\")";

constexpr const char* mismatchValues[] = {"colour", "text", "colour=red", "WS_ID", "1", "", "", "", ""};

// The baseline: "%1", "%2", ... replaced in turn, each at its first place. Both formats
// hold every placeholder once and no value holds a "%", so this fills them as arg does.
std::string replaceInTurn(std::string text, std::span<const std::string> values) {
    static const std::string placeholders[] = {"%1", "%2", "%3", "%4", "%5", "%6", "%7", "%8", "%9"};
    for (std::size_t number = 0; number < values.size(); ++number) {
        const std::string& placeholder = placeholders[number];
        const std::size_t position = text.find(placeholder);
        if (position != std::string::npos) {
            text.replace(position, placeholder.size(), values[number]);
        }
    }
    return text;
}

// The "XI" query of findControls with panel "1" and filter "alm_".
orva_string chainedArg(const orva_string& format) { return format.arg("1").arg("alm_"); }

std::string chainedReplace(const std::string& format) {
    static const std::string values[] = {"1", "alm_"};
    return replaceInTurn(format, values);
}

// The nine values in either side's text type, made once.
template <class Text>
std::span<const Text> mismatchValuesAs() {
    static const std::vector<Text> values(std::begin(mismatchValues), std::end(mismatchValues));
    return values;
}

orva_string multiArg(const orva_string& format) {
    const auto values = mismatchValuesAs<orva_string>();
    return format.multiArg(values.data(), static_cast<int>(values.size()));
}

std::string multiReplace(const std::string& format) { return replaceInTurn(format, mismatchValuesAs<std::string>()); }

// The subject fills an orva_string format, the baseline copies a std::string one and
// replaces in the copy; both formats are made once, before timing.
template <orva_string (*fill)(const orva_string&), std::string (*baseline)(const std::string&)>
void benchmarkFill(benchmark::State& state, const char* format) {
    const orva_string subjectFormat(format);
    if (!agreesWithBaseline(state, std::string(fill(subjectFormat).c_str()), baseline(format))) {
        return;
    }
    for (auto _ : state) {
        orva_string filled = fill(subjectFormat);
        benchmark::DoNotOptimize(filled);
    }
}

template <std::string (*baseline)(const std::string&)>
void benchmarkBaseline(benchmark::State& state, const char* format) {
    const std::string baselineFormat(format);
    for (auto _ : state) {
        std::string filled = baseline(baselineFormat);
        benchmark::DoNotOptimize(filled);
    }
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("BM_ArgChain/orva_string", benchmarkFill<chainedArg, chainedReplace>,
                                 findControlsTemplate);
    benchmark::RegisterBenchmark("BM_ArgChain/replace_baseline", benchmarkBaseline<chainedReplace>,
                                 findControlsTemplate);
    benchmark::RegisterBenchmark("BM_MultiArg/orva_string", benchmarkFill<multiArg, multiReplace>, mismatchDiagnostic);
    benchmark::RegisterBenchmark("BM_MultiArg/replace_baseline", benchmarkBaseline<multiReplace>, mismatchDiagnostic);
    return true;
}();

}  // namespace
