// The Glow decoder on any payload: a tree it reads, written again and read back, is
// the same tree (compared as text, where NaN equals NaN).
#include <cstdint>

#include "ember/glow_decoder.h"
#include "ember/glow_encoder.h"
#include "ember/glow_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto first = ember::glow::decode(ember::ByteView(data, size));
    const auto* root = std::get_if<ember::glow::Root>(&first);
    if (root == nullptr) {
        return 0;
    }
    const auto again = ember::glow::decode(ember::glow::encode(*root));
    const auto* rootAgain = std::get_if<ember::glow::Root>(&again);
    if (rootAgain == nullptr || ember::glow::toText(*rootAgain) != ember::glow::toText(*root)) {
        __builtin_trap();
    }
    return 0;
}
