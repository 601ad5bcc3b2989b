// S101, the framing of Ember+ on a TCP byte stream: frame encoding, the CRC and the
// keep-alive frames. The deframer, which turns a byte stream back into messages, is in
// s101_deframer.h.
//
// A frame is BOF (FE), the escaped frame bytes, EOF (FF). The frame bytes are slot 00,
// message type 0E, command, version 01, for a Glow payload the flags, DTD 01, two
// application bytes (Glow DTD 2.31: 1F 02) and a slice of the payload, then the CRC,
// low byte first. Every frame byte >= F8 is sent as FD, byte ^ 20.
//   keepAliveRequest() gives FE 00 0E 01 01 94 E4 FF
//   frameMessage({60 00}) gives FE 00 0E 00 01 C0 01 02 1F 02 60 00 9D FD DD FF
#pragma once

#include <cstddef>
#include <cstdint>

#include "ember/bytes.h"

namespace ember::s101 {

inline constexpr std::uint8_t beginOfFrame = 0xFE;
inline constexpr std::uint8_t endOfFrame = 0xFF;
inline constexpr std::uint8_t escape = 0xFD;
inline constexpr std::uint8_t escapeXor = 0x20;
// Every frame byte from here up is escaped.
inline constexpr std::uint8_t firstEscaped = 0xF8;

inline constexpr std::uint8_t slot = 0x00;
inline constexpr std::uint8_t messageType = 0x0E;
inline constexpr std::uint8_t version = 0x01;
inline constexpr std::uint8_t glowDtd = 0x01;
// Glow DTD 2.31, minor first.
inline constexpr std::uint8_t glowDtdMinor = 0x1F;
inline constexpr std::uint8_t glowDtdMajor = 0x02;

enum class Command : std::uint8_t {
    Payload = 0x00,
    KeepAliveRequest = 0x01,
    KeepAliveResponse = 0x02,
};

// Flags of a payload frame: a message spans frames first ... last; a lone frame
// is both. An empty packet carries no payload bytes.
namespace flags {
inline constexpr std::uint8_t first = 0x80;
inline constexpr std::uint8_t last = 0x40;
inline constexpr std::uint8_t single = first | last;
inline constexpr std::uint8_t emptyPacket = 0x20;
}  // namespace flags

// Payload bytes per frame that frameMessage sends at most; longer messages span frames.
inline constexpr std::size_t maxPayloadPerFrame = 1024;

// CRC-16/X-25 over `bytes` (reflected 0x1021, initial FFFF, result inverted), as it is
// sent: crc("123456789") gives 0x906E; crc({00 0E 01 01}) gives 0xE494.
std::uint16_t crc(ByteView bytes);

// The frames that carry one Glow payload: one frame when it has at most
// maxPayloadPerFrame bytes, otherwise first, middle ... last frames of that many.
Bytes frameMessage(ByteView payload);

Bytes keepAliveRequest();
Bytes keepAliveResponse();

}  // namespace ember::s101
