// The S101 tables: frames the encoder must produce, and byte streams with what the
// deframer must make of them. Shared by the unit tests and the fuzz seed writer.
// Bytes marked "captured" were taken on loopback between the npm peers.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ember/s101.h"
#include "ember/s101_deframer.h"
#include "tests/ember/hex_bytes.h"

namespace s101_cases {

using ember::Bytes;
using ember::Diagnostic;
using ember::s101::Event;
using ember::s101::GlowPayload;
using ember::s101::KeepAliveRequest;
using ember::s101::KeepAliveResponse;

// The 9 header bytes of a single-packet Glow frame, after BOF.
inline constexpr const char* singleHeader = "00 0E 00 01 C0 01 02 1F 02 ";

// frameMessage(payload) gives exactly `frames`.
struct FrameCase {
    std::string name;
    Bytes payload;
    Bytes frames;
};
inline void PrintTo(const FrameCase& row, std::ostream* out) { *out << row.name; }

inline const std::vector<FrameCase>& frameCases() {
    static const std::vector<FrameCase> cases = {
        // captured: GetDirectory on the root
        {"GetDirectory", hexBytes("60 0B 6B 09 A0 07 62 05 A0 03 02 01 20"),
         hexBytes("FE" + std::string(singleHeader) + "60 0B 6B 09 A0 07 62 05 A0 03 02 01 20 B4 EC FF")},
        // captured: BOOLEAN true FF in the payload is escaped
        {"EscapedPayloadByte",
         hexBytes("60 29 6B 27 A0 25 63 23 A0 03 02 01 01 A1 1C 31 1A A0 06 0C 04 72 6F 6F 74 A1 0B 0C 09 52 6F 6F "
                  "74 20 6E 6F 64 65 A3 03 01 01 FF"),
         hexBytes("FE" + std::string(singleHeader) +
                  "60 29 6B 27 A0 25 63 23 A0 03 02 01 01 A1 1C 31 1A A0 06 0C 04 72 6F 6F 74 A1 0B 0C 09 52 6F 6F "
                  "74 20 6E 6F 64 65 A3 03 01 01 FD DF B0 4F FF")},
        // captured: CRC FD9D, its high byte escaped
        {"EscapedCrcByte", hexBytes("60 00"), hexBytes("FE" + std::string(singleHeader) + "60 00 9D FD DD FF")},
    };
    return cases;
}

// One frame around unescaped `body` (slot onwards), CRC appended, escaped: for streams
// whose header is deliberately unusual.
inline Bytes frameOf(const std::string& bodyHex) {
    const Bytes body = hexBytes(bodyHex);
    Bytes frame = body;
    const std::uint16_t sum = ember::s101::crc(body);
    frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(sum >> 8));
    Bytes out = {0xFE};
    for (std::uint8_t byte : frame) {
        if (byte >= 0xF8) {
            out.push_back(0xFD);
            out.push_back(static_cast<std::uint8_t>(byte ^ 0x20));
        } else {
            out.push_back(byte);
        }
    }
    out.push_back(0xFF);
    return out;
}

inline Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A payload frame with these flags and payload bytes.
inline Bytes packet(const std::string& flags, const std::string& payload) {
    return frameOf("00 0E 00 01 " + flags + " 01 02 1F 02 " + payload);
}

// Deframer().feed(stream) gives `events`, whether the stream comes whole or byte by byte.
struct DeframeCase {
    std::string name;
    Bytes stream;
    std::vector<Event> events;
};
inline void PrintTo(const DeframeCase& row, std::ostream* out) { *out << row.name; }

inline const std::vector<DeframeCase>& deframeCases() {
    static const Bytes getDirectory = hexBytes("60 0B 6B 09 A0 07 62 05 A0 03 02 01 20");
    static const Bytes getDirectoryFrame = frameCases()[0].frames;
    static const Bytes keepAliveRequest = hexBytes("FE 00 0E 01 01 94 E4 FF");  // captured
    static const std::vector<DeframeCase> cases = {
        {"KeepAliveRequest", keepAliveRequest, {KeepAliveRequest{}}},
        {"KeepAliveResponse", hexBytes("FE 00 0E 02 01 FD DC CE FF"), {KeepAliveResponse{}}},  // captured
        {"SinglePacket", getDirectoryFrame, {GlowPayload{getDirectory, 0}}},
        {"EscapedBytes", frameCases()[1].frames, {GlowPayload{frameCases()[1].payload, 0}}},
        {"EscapedCrc", frameCases()[2].frames, {GlowPayload{hexBytes("60 00"), 0}}},
        {"TwoFramesBackToBack",
         joined({keepAliveRequest, getDirectoryFrame}),
         {KeepAliveRequest{}, GlowPayload{getDirectory, 8}}},
        {"ExtraApplicationBytes", frameOf("00 0E 00 01 C0 01 03 1F 02 77 60 00"), {GlowPayload{hexBytes("60 00"), 0}}},
        {"ThreePackets",
         joined({packet("80", "60 0B 6B 09"), packet("00", "A0 07 62 05"), packet("40", "A0 03 02 01 20")}),
         {GlowPayload{getDirectory, 0}}},
        {"EmptyPacketCarriesNothing",
         joined({packet("80", "60 0B 6B 09 A0 07 62 05"), packet("20", "99 99"), packet("40", "A0 03 02 01 20")}),
         {GlowPayload{getDirectory, 0}}},
        {"BadCrc", hexBytes("FE 00 0E 01 01 94 E5 FF"), {Diagnostic{"bad CRC (frame has E594, bytes give E494)", 0}}},
        {"BytesBeforeFrame",
         joined({hexBytes("41 42 43"), keepAliveRequest}),
         {Diagnostic{"byte 41 outside a frame", 0}, KeepAliveRequest{}}},
        {"FrameCutShortByBof",
         joined({hexBytes("FE 00 0E"), keepAliveRequest}),
         {Diagnostic{"frame cut short by a new BOF", 0}, KeepAliveRequest{}}},
        {"EndInsideEscape",
         joined({hexBytes("FE 00 0E 01 FD FF"), keepAliveRequest}),
         {Diagnostic{"frame ends inside an escape", 0}, KeepAliveRequest{}}},
        {"TooShort", hexBytes("FE 00 0E 01 FF"), {Diagnostic{"frame of 3 bytes is too short", 0}}},
        {"OtherSlot", frameOf("01 0E 01 01"), {Diagnostic{"slot 01 is not 00", 0}}},
        {"OtherMessageType", frameOf("00 0F 01 01"), {Diagnostic{"message type 0F is not EmBER (0E)", 0}}},
        {"ProviderStateCommand", frameOf("00 0E 03 01 00"), {Diagnostic{"command 03 is not handled", 0}}},
        {"PayloadWithoutHeader",
         frameOf("00 0E 00 01 C0"),
         {Diagnostic{"payload frame without flags, DTD and application byte count", 0}}},
        {"ApplicationBytesMissing",
         frameOf("00 0E 00 01 C0 01 04 1F 02"),
         {Diagnostic{"frame shorter than its 4 application bytes", 0}}},
        {"OtherDtd", frameOf("00 0E 00 01 C0 02 02 1F 02 60 00"), {Diagnostic{"DTD 02 is not Glow (01)", 0}}},
        {"LastWithoutFirst", packet("40", "60 00"), {Diagnostic{"last packet without a first one", 0}}},
        {"MiddleWithoutFirst", packet("00", "60 00"), {Diagnostic{"middle packet without a first one", 0}}},
        {"FirstCutShortBySingle",
         joined({packet("80", "60 0B"), getDirectoryFrame}),
         {Diagnostic{"message of several packets left unfinished", 0},
          GlowPayload{getDirectory, packet("80", "60 0B").size()}}},
        {"FirstWithoutLastDeliversNothing", packet("80", "60 00"), {}},
    };
    return cases;
}

}  // namespace s101_cases
