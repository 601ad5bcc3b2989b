/*
 * Turns command texts into pools of slots, controls, timers and texts, and draws seeded events
 * from those pools. learnVocabulary parses a text and lets a Learner sort what it names into the
 * pools; randomSession then picks entries by index with numbers from one engine. The order of the
 * pools and the order of the draws both decide which events a seed gives, so changing either
 * changes the sessions.
 */
#include "validate/vocabulary.h"

#include <algorithm>
#include <random>
#include <type_traits>
#include <variant>

#include "host/command_parser.h"

namespace orva::validate {

namespace {
constexpr int32_t slotsPerRange = 16;

// Keeps the order of first appearance and drops repeats, so a slot polled many times is no
// likelier to be drawn than one registered once.
template <typename List, typename Item>
void addOnce(List& list, const Item& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

// Texts parent messages of this protocol family take, beside the learned ones.
const std::vector<std::string> parentTexts{"", "_events", "_commands", "return", "myParam", "myParam=1", "instance=1"};

struct Learner {
    Vocabulary& vocabulary;
    template <typename Command>
    void operator()(const Command& command) const {
        // Matches by shape, not by type: a command with first, last and device fields counts as a
        // range of slots. This test comes first, so such a command reaches no later branch.
        if constexpr (requires { command.first, command.last, command.device; }) {
            // Summed in 64 bits, since a first index near the top of the 32-bit range would
            // overflow when 15 is added. For 101 to 200 this gives min(200, 116), so slots 101 to
            // 116; a last below first adds none.
            const std::int64_t last =
                std::min<std::int64_t>(command.last, std::int64_t{command.first} + slotsPerRange - 1);
            for (std::int64_t index = command.first; index <= last; ++index) {
                addOnce(vocabulary.slots, std::pair{command.device, static_cast<int32_t>(index)});
            }
        } else if constexpr (std::is_same_v<Command, host::ControlEnable> ||
                             std::is_same_v<Command, host::ControlDisable> ||
                             std::is_same_v<Command, host::PropertyQuery>) {
            addOnce(vocabulary.controls, std::pair{std::string(command.panel), std::string(command.control)});
        } else if constexpr (std::is_same_v<Command, host::TextPut>) {
            addOnce(vocabulary.controls, std::pair{std::string(command.panel), std::string(command.control)});
            addOnce(vocabulary.texts, std::string(command.value));
        } else if constexpr (std::is_same_v<Command, host::Timer>) {
            // A timer command whose period tests false adds no timer.
            if (command.period) {
                addOnce(vocabulary.timers, command.timer);
            }
        }
    }
};
}  // namespace

Vocabulary learnVocabulary(const std::vector<std::string>& commands) {
    Vocabulary vocabulary;
    for (const std::string& text : commands) {
        const host::ParsedCommand parsed = host::parseHostCommand(text);
        // A text that does not parse to a host command is passed over without a report.
        if (const auto* command = std::get_if<host::HostCommand>(&parsed)) {
            std::visit(Learner{vocabulary}, *command);
        }
    }
    return vocabulary;
}

std::vector<Event> randomSession(const Vocabulary& vocabulary, std::uint64_t seed, std::size_t count) {
    std::mt19937_64 engine(seed);
    // The bound must not be zero, so the pools are tested for emptiness before a draw from them.
    const auto below = [&](std::size_t bound) { return static_cast<std::size_t>(engine() % bound); };
    const auto text = [&]() -> std::string {
        // One draw in four gives a number from 0 to 99 even when texts were learned. With no texts
        // the || stops early and the below(4) draw is not made.
        return vocabulary.texts.empty() || below(4) == 0 ? std::to_string(below(100))
                                                         : vocabulary.texts[below(vocabulary.texts.size())];
    };
    std::vector<Event> events;
    events.reserve(count);
    // A round that lands on an empty pool adds nothing and draws again. The default case needs no
    // pool and adds an event each time, so the loop ends even for an empty vocabulary.
    while (events.size() < count) {
        switch (below(4)) {
        case 0:
            if (!vocabulary.slots.empty()) {
                const auto [device, index] = vocabulary.slots[below(vocabulary.slots.size())];
                // The inner braces fix the order of evaluation from left to right: below(3) is
                // drawn before text(). As plain function arguments the order would be open, and a
                // seed could give other events under another compiler.
                events.emplace_back(std::in_place_type<Revertive>,
                                    Revertive{device, index, static_cast<int32_t>(below(3)), text()});
            }
            break;
        case 1:
            if (!vocabulary.controls.empty()) {
                const auto& [panel, control] = vocabulary.controls[below(vocabulary.controls.size())];
                events.emplace_back(std::in_place_type<Button>,
                                    Button{panel, control, "", below(2) == 0 ? "" : text()});
            }
            break;
        case 2:
            if (!vocabulary.timers.empty()) {
                events.emplace_back(std::in_place_type<Timer>,
                                    Timer{vocabulary.timers[below(vocabulary.timers.size())]});
            }
            break;
        default: {
            // Half the messages get a further "=" and text, whatever they start as: "" can become
            // "=42", and "myParam=1" can become "myParam=1=42".
            std::string message = parentTexts[below(parentTexts.size())];
            if (below(2) == 0) {
                message += "=" + text();
            }
            events.emplace_back(std::in_place_type<Parent>, Parent{message});
            break;
        }
        }
    }
    return events;
}

}  // namespace orva::validate
