// Reply splitting: decodeORVAString on typical "SD" replies, next to a splitter that
// cuts the same reply into std::string_view tokens with find loops.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bench/internal/agreement.h"
#include "bench/internal/beside_floor.h"
#include "framework/decode_orva_string.h"

namespace {

using orva::bench::agreesWithBaseline;

struct Reply {
    const char* name;
    std::string text;
};

// "w1 w2 ... wN"
std::string words(int count) {
    std::string text = "w1";
    for (int word = 2; word <= count; ++word) {
        text += " w" + std::to_string(word);
    }
    return text;
}

// None begins with a space or a quote: there the decoder puts an empty token first,
// which the baseline does not.
const Reply replies[] = {
    {"two_numbers", "12 34"},
    {"quoted_10_tokens", "20 1 'Cam 1' 'Cam 2' 'Studio Out' 'TX State' 4 'alm_1' 'Floor Lights' 800"},
    {"words_40", words(40)},
};

constexpr char quote = '\'';

// The baseline: tokens at runs of spaces, a quoted run as one token, at most as many
// tokens as the decoder keeps. The tokens are views into the reply.
struct ViewTokens {
    std::array<std::string_view, decodeORVAString::maxTokens> tokens;
    int count = 0;
};

ViewTokens splitWithFind(std::string_view reply) {
    constexpr auto none = std::string_view::npos;
    ViewTokens result;
    std::size_t position = reply.find_first_not_of(' ');
    while (position != none && result.count < decodeORVAString::maxTokens) {
        std::size_t end;
        if (reply[position] == quote) {
            ++position;
            end = reply.find(quote, position);
            result.tokens[result.count++] = reply.substr(position, end - position);
            if (end != none) {
                ++end;
            }
        } else {
            end = reply.find_first_of(" '", position);
            result.tokens[result.count++] = reply.substr(position, end - position);
        }
        position = end == none ? none : reply.find_first_not_of(' ', end);
    }
    return result;
}

std::vector<std::string> decodedTokens(const std::string& reply) {
    const decodeORVAString decoded(reply.c_str(), quote);
    return {decoded.tokens, decoded.tokens + decoded.tokenCount};
}

std::vector<std::string> baselineTokens(const std::string& reply) {
    const ViewTokens split = splitWithFind(reply);
    return {split.tokens.begin(), split.tokens.begin() + split.count};
}

void decode(benchmark::State& state, const Reply& reply) {
    if (!agreesWithBaseline(state, decodedTokens(reply.text), baselineTokens(reply.text))) {
        return;
    }
    for (auto _ : state) {
        const decodeORVAString decoded(reply.text.c_str(), quote);
        benchmark::DoNotOptimize(decoded.tokenCount);
    }
}

void splitBaseline(benchmark::State& state, const Reply& reply) {
    for (auto _ : state) {
        ViewTokens split = splitWithFind(reply.text);
        benchmark::DoNotOptimize(split);
    }
}

[[maybe_unused]] const bool registered = orva::bench::registerBesideFloor("BM_DecodeReply", replies, "decoder", decode,
                                                                          "string_view_baseline", splitBaseline);

}  // namespace
