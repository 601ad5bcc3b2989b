#include "ember/s101.h"

#include <algorithm>
#include <array>

namespace ember::s101 {
namespace {

constexpr std::array<std::uint16_t, 256> crcTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t value = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) ? static_cast<std::uint16_t>((value >> 1) ^ 0x8408)
                                : static_cast<std::uint16_t>(value >> 1);
        }
        table[byte] = value;
    }
    return table;
}();

void appendEscaped(Bytes& out, std::uint8_t byte) {
    if (byte >= firstEscaped) {
        out.push_back(escape);
        out.push_back(static_cast<std::uint8_t>(byte ^ escapeXor));
    } else {
        out.push_back(byte);
    }
}

// Appends BOF, `frame` and its CRC escaped, EOF.
void appendFrame(Bytes& out, const Bytes& frame) {
    const std::uint16_t sum = crc(frame);
    out.push_back(beginOfFrame);
    for (std::uint8_t byte : frame) {
        appendEscaped(out, byte);
    }
    appendEscaped(out, static_cast<std::uint8_t>(sum & 0xFF));
    appendEscaped(out, static_cast<std::uint8_t>(sum >> 8));
    out.push_back(endOfFrame);
}

Bytes keepAlive(Command command) {
    Bytes out;
    appendFrame(out, {slot, messageType, static_cast<std::uint8_t>(command), version});
    return out;
}

}  // namespace

std::uint16_t crc(ByteView bytes) {
    std::uint16_t value = 0xFFFF;
    for (std::uint8_t byte : bytes) {
        value = static_cast<std::uint16_t>((value >> 8) ^ crcTable[(value ^ byte) & 0xFF]);
    }
    return static_cast<std::uint16_t>(~value);
}

Bytes frameMessage(ByteView payload) {
    Bytes out;
    std::size_t start = 0;
    do {
        const std::size_t length = std::min(maxPayloadPerFrame, payload.size() - start);
        std::uint8_t frameFlags = 0;
        if (start == 0) {
            frameFlags |= flags::first;
        }
        if (start + length == payload.size()) {
            frameFlags |= flags::last;
        }
        Bytes frame = {slot,    messageType,  static_cast<std::uint8_t>(Command::Payload),
                       version, frameFlags,   glowDtd,
                       2,       glowDtdMinor, glowDtdMajor};
        frame.insert(frame.end(), payload.begin() + static_cast<std::ptrdiff_t>(start),
                     payload.begin() + static_cast<std::ptrdiff_t>(start + length));
        appendFrame(out, frame);
        start += length;
    } while (start < payload.size());
    return out;
}

Bytes keepAliveRequest() { return keepAlive(Command::KeepAliveRequest); }
Bytes keepAliveResponse() { return keepAlive(Command::KeepAliveResponse); }

}  // namespace ember::s101
