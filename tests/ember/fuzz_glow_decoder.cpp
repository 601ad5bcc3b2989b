// The Glow decoder on any payload: a tree it reads, once written, reads back and writes
// the very same bytes again (the written form is canonical: -0 becomes 0, NULL values
// and unknown fields are gone, so the first tree itself may differ).
#include <cstdint>

#include "ember/glow_decoder.h"
#include "ember/glow_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto first = ember::glow::decode(ember::ByteView(data, size));
    const auto* root = std::get_if<ember::glow::Root>(&first);
    if (root == nullptr) {
        return 0;
    }
    const ember::Bytes written = ember::glow::encode(*root);
    const auto again = ember::glow::decode(written);
    const auto* rootAgain = std::get_if<ember::glow::Root>(&again);
    if (rootAgain == nullptr || ember::glow::encode(*rootAgain) != written) {
        __builtin_trap();
    }
    return 0;
}
