// Command parsing: parseHostCommand on the texts a component sends most, next to a floor
// that only cuts the same text at its spaces into views, typing nothing and checking
// nothing. Each side must give the text back: the floor by joining its pieces, the
// parser through the grammar's formatter (commandText).
//
// bench/instructions_per_command.sh counts the parser's instructions per text under
// callgrind.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "bench/internal/agreement.h"
#include "host/command_parser.h"

namespace {

using orva::bench::agreesWithBaseline;
using namespace orva::host;

struct Text {
    const char* name;
    std::string text;
};

const Text texts[] = {
    {"TP", "TP 'text=PGM' '20' 'StC_MV_Src_3'"},
    {"ET", "ET 1 500"},
    {"IW", "IW 101 '1' 1 1"},
    {"GS", "GS 301 14 1 1"},
    {"CE", "CE '20' 'Page_1'"},
    {"PS", "PS '20' 'file.orva_ui'"},
    {"RR", "RR 201 12 12 'ADD'"},
    {"TG", "TG '1' 'alm_1' 'value'"},
};

// The floor: the text cut at every space, as many pieces as the longest command has.
struct Pieces {
    std::array<std::string_view, 8> at;
    std::size_t count = 0;
};

Pieces cutAtSpaces(std::string_view text) {
    Pieces pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size() && pieces.count < pieces.at.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            pieces.at[pieces.count++] = text.substr(start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

std::string joined(const Pieces& pieces) {
    std::string text;
    for (std::size_t i = 0; i < pieces.count; ++i) {
        text += i == 0 ? "" : " ";
        text += pieces.at[i];
    }
    return text;
}

std::string parsedBack(const std::string& text) {
    const ParsedCommand parsed = parseHostCommand(text);
    const auto* command = std::get_if<HostCommand>(&parsed);
    return command != nullptr ? commandText(*command) : std::get<std::string>(parsed);
}

void parse(benchmark::State& state, const Text& text) {
    if (!agreesWithBaseline(state, parsedBack(text.text), joined(cutAtSpaces(text.text)))) {
        return;
    }
    for (auto _ : state) {
        ParsedCommand parsed = parseHostCommand(text.text);
        benchmark::DoNotOptimize(parsed);
    }
}

void cutFloor(benchmark::State& state, const Text& text) {
    for (auto _ : state) {
        Pieces pieces = cutAtSpaces(text.text);
        benchmark::DoNotOptimize(pieces);
    }
}

[[maybe_unused]] const bool registered = [] {
    for (const Text& text : texts) {
        const std::string family = std::string("BM_ParseCommand/") + text.name;
        benchmark::RegisterBenchmark((family + "/parser").c_str(), parse, text);
        benchmark::RegisterBenchmark((family + "/space_cut_floor").c_str(), cutFloor, text);
    }
    return true;
}();

}  // namespace
