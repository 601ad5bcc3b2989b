// Vocabulary: the events a component has shown it takes, learned from the commands it
// sent, and the seeded random sessions drawn from them.
//
//   learnVocabulary({"RR 101 1 4", "CE '20' 'Page_1'", "ET 4 800", "TP 'text=Cam 1' '2' 'Src'"})
//   gives slots 101/1 to 101/4, control 20/Page_1 (and 2/Src), timer 4, text "Cam 1".
//
// A registration or poll adds its device's slots (the first 16 of its range); a control
// command (CE, CD, TP, TG) adds its panel and control; a timer start its number; a
// property text its value. randomSession(vocabulary, seed, n) draws n events from them
// with a std::mt19937_64 seeded with `seed`, mapped without the library's
// distributions, so a seed gives the same events on every platform; the first n events
// of a longer session with the same seed are the same.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "validate/event.h"

namespace orva::validate {

struct Vocabulary {
    std::vector<std::pair<int32_t, int32_t>> slots;             // device, index
    std::vector<std::pair<std::string, std::string>> controls;  // panel, control
    std::vector<int32_t> timers;
    std::vector<std::string> texts;
};

Vocabulary learnVocabulary(const std::vector<std::string>& commands);

std::vector<Event> randomSession(const Vocabulary& vocabulary, std::uint64_t seed, std::size_t count);

}  // namespace orva::validate
