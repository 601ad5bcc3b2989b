#include "ember/s101_deframer.h"

#include <cstdio>
#include <string>

#include "ember/s101.h"

namespace ember::s101 {
namespace {

constexpr std::size_t crcBytes = 2;
// slot, message type, command, version
constexpr std::size_t commonHeaderBytes = 4;
// flags, DTD, application byte count
constexpr std::size_t payloadHeaderBytes = 3;

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

void report(std::vector<Event>& out, Diagnostic diagnostic) {
    out.emplace_back(std::in_place_type<Diagnostic>, std::move(diagnostic));
}

}  // namespace

Deframer::Deframer(DeframerLimits limits) : limits_(limits) {}

std::vector<Event> Deframer::feed(ByteView chunk) {
    std::vector<Event> out;
    feed(chunk, out);
    return out;
}

void Deframer::feed(ByteView chunk, std::vector<Event>& out) {
    for (std::uint8_t byte : chunk) {
        const std::uint64_t at = position_++;
        if (byte == beginOfFrame) {
            if (inFrame_) {
                report(out, {"frame cut short by a new BOF", frameOffset_});
            }
            inFrame_ = true;
            escaped_ = false;
            overlong_ = false;
            reportedStray_ = false;
            frameOffset_ = at;
            frame_.clear();
            continue;
        }
        if (!inFrame_) {
            if (!reportedStray_) {
                report(out, {"byte " + hex(byte, 2) + " outside a frame", at});
                reportedStray_ = true;
            }
            continue;
        }
        if (byte == endOfFrame) {
            inFrame_ = false;
            if (escaped_) {
                report(out, {"frame ends inside an escape", frameOffset_});
            } else if (overlong_) {
                report(out, {"frame longer than " + std::to_string(limits_.maxFrameBytes) + " bytes", frameOffset_});
            } else {
                endFrame(out);
            }
            continue;
        }
        if (byte == escape && !escaped_) {
            escaped_ = true;
            continue;
        }
        const std::uint8_t value = escaped_ ? static_cast<std::uint8_t>(byte ^ escapeXor) : byte;
        escaped_ = false;
        if (frame_.size() >= limits_.maxFrameBytes) {
            overlong_ = true;
            frame_.clear();
        }
        if (!overlong_) {
            frame_.push_back(value);
        }
    }
}

void Deframer::endFrame(std::vector<Event>& out) {
    if (frame_.size() < commonHeaderBytes + crcBytes) {
        report(out, {"frame of " + std::to_string(frame_.size()) + " bytes is too short", frameOffset_});
        return;
    }
    const std::size_t bodySize = frame_.size() - crcBytes;
    const std::uint16_t sent = static_cast<std::uint16_t>(frame_[bodySize] | (frame_[bodySize + 1] << 8));
    const std::uint16_t computed = crc(ByteView(frame_).first(bodySize));
    if (sent != computed) {
        report(out, {"bad CRC (frame has " + hex(sent, 4) + ", bytes give " + hex(computed, 4) + ")", frameOffset_});
        return;
    }
    const ByteView frame = ByteView(frame_).first(bodySize);
    if (frame[0] != slot) {
        report(out, {"slot " + hex(frame[0], 2) + " is not 00", frameOffset_});
        return;
    }
    if (frame[1] != messageType) {
        report(out, {"message type " + hex(frame[1], 2) + " is not EmBER (0E)", frameOffset_});
        return;
    }
    switch (static_cast<Command>(frame[2])) {
    case Command::KeepAliveRequest:
        out.emplace_back(std::in_place_type<KeepAliveRequest>);
        return;
    case Command::KeepAliveResponse:
        out.emplace_back(std::in_place_type<KeepAliveResponse>);
        return;
    case Command::Payload:
        handlePayload(frame, out);
        return;
    }
    report(out, {"command " + hex(frame[2], 2) + " is not handled", frameOffset_});
}

void Deframer::handlePayload(ByteView frame, std::vector<Event>& out) {
    if (frame.size() < commonHeaderBytes + payloadHeaderBytes) {
        report(out, {"payload frame without flags, DTD and application byte count", frameOffset_});
        return;
    }
    const std::uint8_t frameFlags = frame[commonHeaderBytes];
    const std::uint8_t dtd = frame[commonHeaderBytes + 1];
    const std::size_t appBytes = frame[commonHeaderBytes + 2];
    const std::size_t payloadStart = commonHeaderBytes + payloadHeaderBytes + appBytes;
    if (payloadStart > frame.size()) {
        report(out, {"frame shorter than its " + std::to_string(appBytes) + " application bytes", frameOffset_});
        return;
    }
    if (dtd != glowDtd) {
        report(out, {"DTD " + hex(dtd, 2) + " is not Glow (01)", frameOffset_});
        return;
    }
    const bool first = frameFlags & flags::first;
    const bool last = frameFlags & flags::last;
    if (first) {
        if (inMessage_) {
            report(out, {"message of several packets left unfinished", messageOffset_});
        }
        inMessage_ = true;
        messageOffset_ = frameOffset_;
        message_.clear();
    } else if (!inMessage_) {
        report(out, {std::string(last ? "last" : "middle") + " packet without a first one", frameOffset_});
        return;
    }
    if (!(frameFlags & flags::emptyPacket)) {
        const ByteView payload = frame.subspan(payloadStart);
        if (message_.size() + payload.size() > limits_.maxMessageBytes) {
            report(out, {"message longer than " + std::to_string(limits_.maxMessageBytes) + " bytes", messageOffset_});
            dropMessage();
            return;
        }
        message_.insert(message_.end(), payload.begin(), payload.end());
    }
    if (last) {
        if (!message_.empty()) {
            out.emplace_back(std::in_place_type<GlowPayload>, GlowPayload{std::move(message_), messageOffset_});
        }
        dropMessage();
    }
}

void Deframer::dropMessage() {
    inMessage_ = false;
    message_ = Bytes();
}

}  // namespace ember::s101
