// Command parsing: parseHostCommand on the texts a component sends most, next to a floor
// that only finds where the same text's pieces between spaces end, typing nothing and
// checking nothing. Each side must give the text back: the floor by joining its pieces,
// the parser through the grammar's formatter (commandText).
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
#include "bench/internal/beside_floor.h"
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

// The floor: where each piece between spaces ends, as many pieces as the longest command
// has. The ends past `count` are left unset: the floor does nothing it need not.
struct Cuts {
    std::array<std::size_t, 8> end;
    std::size_t count = 0;
};

Cuts cutAtSpaces(std::string_view text) {
    Cuts cuts;
    for (std::size_t i = 0; i < text.size() && cuts.count + 1 < cuts.end.size(); ++i) {
        if (text[i] == ' ') {
            cuts.end[cuts.count++] = i;
        }
    }
    cuts.end[cuts.count++] = text.size();
    return cuts;
}

// The pieces joined again by single spaces.
std::string joined(std::string_view text, const Cuts& cuts) {
    std::string joined;
    std::size_t start = 0;
    for (std::size_t i = 0; i < cuts.count; ++i) {
        joined += i == 0 ? "" : " ";
        joined += text.substr(start, cuts.end[i] - start);
        start = cuts.end[i] + 1;
    }
    return joined;
}

std::string parsedBack(const std::string& text) {
    const ParsedCommand parsed = parseHostCommand(text);
    const auto* command = std::get_if<HostCommand>(&parsed);
    return command != nullptr ? commandText(*command) : std::get<std::string>(parsed);
}

void parse(benchmark::State& state, const Text& text) {
    if (!agreesWithBaseline(state, parsedBack(text.text), joined(text.text, cutAtSpaces(text.text)))) {
        return;
    }
    for (auto _ : state) {
        ParsedCommand parsed = parseHostCommand(text.text);
        benchmark::DoNotOptimize(parsed);
    }
}

void cutFloor(benchmark::State& state, const Text& text) {
    for (auto _ : state) {
        Cuts cuts = cutAtSpaces(text.text);
        benchmark::DoNotOptimize(cuts);
    }
}

[[maybe_unused]] const bool registered =
    orva::bench::registerBesideFloor("BM_ParseCommand", texts, "parser", parse, "space_cut_floor", cutFloor);

}  // namespace
