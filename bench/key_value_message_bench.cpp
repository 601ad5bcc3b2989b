// Parent messages: keyValueMessage cutting key.part.part=value texts, next to the same
// cut made with std::string::find_first_of on an owned std::string copy.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bench/internal/agreement.h"
#include "bench/internal/beside_floor.h"
#include "framework/key_value_message.h"

namespace {

using orva::bench::agreesWithBaseline;

struct Message {
    const char* name;
    std::string text;
};

// "k.p1.p2 ... .pN=v"
std::string dottedKey(int dots) {
    std::string text = "k";
    for (int part = 1; part <= dots; ++part) {
        text += ".p" + std::to_string(part);
    }
    return text + "=v";
}

const Message messages[] = {
    {"key_value", "myParam=abc"},
    {"two_parts", "k.p.q=v"},
    {"dots_32", dottedKey(orva_max_parts)},
};

// The baseline: the message keeps its own copy, as a keyValueMessage does, and views
// into it. After the last allowed "." the last part takes the rest of the text.
struct FoundFields {
    std::string text;
    std::string_view key, value;
    std::array<std::string_view, orva_max_parts> parts;
    int partCount = 0;
    bool hasValue = false;
};

FoundFields splitWithFind(const char* message) {
    constexpr auto none = std::string::npos;
    FoundFields found;
    found.text = message;
    const std::string_view text = found.text;
    std::size_t position = text.find_first_of(".=");
    found.key = text.substr(0, position);
    while (position != none) {
        const std::size_t start = position + 1;
        if (text[position] == '=') {
            found.value = text.substr(start);
            found.hasValue = true;
            return found;
        }
        if (found.partCount == orva_max_parts - 1) {
            found.parts[found.partCount++] = text.substr(start);
            return found;
        }
        position = text.find_first_of(".=", start);
        found.parts[found.partCount++] = text.substr(start, position - start);
    }
    return found;
}

// What both sides are compared on.
struct Fields {
    std::string key;
    std::vector<std::string> parts;
    std::string value;
    bool hasValue;
    bool operator==(const Fields&) const = default;
};

Fields messageFields(const std::string& text) {
    const keyValueMessage message(text.c_str());
    return {message.key, {message.parts, message.parts + message.partCount}, message.value, message.hasValue};
}

Fields baselineFields(const std::string& text) {
    const FoundFields found = splitWithFind(text.c_str());
    return {std::string(found.key),
            {found.parts.begin(), found.parts.begin() + found.partCount},
            std::string(found.value),
            found.hasValue};
}

void construct(benchmark::State& state, const Message& message) {
    if (!agreesWithBaseline(state, messageFields(message.text), baselineFields(message.text))) {
        return;
    }
    for (auto _ : state) {
        const keyValueMessage parsed(message.text.c_str());
        benchmark::DoNotOptimize(parsed.partCount);
    }
}

void findBaseline(benchmark::State& state, const Message& message) {
    for (auto _ : state) {
        FoundFields found = splitWithFind(message.text.c_str());
        benchmark::DoNotOptimize(found);
    }
}

[[maybe_unused]] const bool registered = orva::bench::registerBesideFloor("BM_KeyValueMessage", messages, "message",
                                                                          construct, "find_baseline", findBaseline);

}  // namespace
