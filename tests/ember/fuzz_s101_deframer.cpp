// The deframer on any byte stream: fed whole or in chunks cut where the input says, it
// gives the same events, and every payload it gives goes through the Glow reader.
#include <cstdint>
#include <vector>

#include "ember/glow_decoder.h"
#include "ember/s101_deframer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ember::ByteView stream(data, size);
    const std::vector<ember::s101::Event> whole = ember::s101::Deframer().feed(stream);

    // Chunk sizes 1..16, taken in turn from the stream's own bytes.
    ember::s101::Deframer chunked;
    std::vector<ember::s101::Event> pieces;
    for (std::size_t start = 0, turn = 0; start < size; ++turn) {
        const std::size_t length = std::min<std::size_t>(size - start, 1 + (data[turn % size] & 0x0F));
        chunked.feed(stream.subspan(start, length), pieces);
        start += length;
    }
    if (pieces != whole) {
        __builtin_trap();
    }
    for (const ember::s101::Event& event : whole) {
        if (const auto* payload = std::get_if<ember::s101::GlowPayload>(&event)) {
            (void)ember::glow::decode(payload->bytes);
        }
    }
    return 0;
}
