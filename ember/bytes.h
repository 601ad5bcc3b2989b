// The byte types of the Ember+ codec, and the diagnostic every decoding step returns
// instead of throwing or crashing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ember {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// What was wrong with an input and at which byte. Each producer states what its
// offsets count from: the BER and Glow decoders from the first byte of the payload
// they were given, the S101 deframer from the first byte it was ever fed.
//   {"bad CRC", 17}
struct Diagnostic {
    std::string what;
    std::uint64_t offset = 0;

    bool operator==(const Diagnostic&) const = default;
};

// "bad CRC at byte 17"
inline std::string describe(const Diagnostic& diagnostic) {
    return diagnostic.what + " at byte " + std::to_string(diagnostic.offset);
}

}  // namespace ember
