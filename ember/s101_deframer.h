// S101Deframer: turns a TCP byte stream, in chunks of any size, back into what the
// frames carry: whole Glow payloads (the packets of a multi-packet message joined),
// keep-alive requests and responses, and a Diagnostic for every frame it drops.
//
//   feed(FE 00 0E 01 01 94 E4 FF) gives {KeepAliveRequest}
//   feed(FE 00 0E 01 01 94 E5 FF) gives {Diagnostic{"bad CRC (frame has E594, bytes give E494)", 0}}
//
// Offsets count stream bytes from the first byte ever fed; a frame's diagnostic names
// the offset of its BOF. A dropped frame costs only itself: the next BOF starts afresh,
// so the connection can stay up. Bytes between frames are skipped with one diagnostic
// per run. A frame or message beyond the limits is dropped whole, without its bytes
// being kept.
//
// Accepted as peers send them: any number of application bytes, any version byte;
// frames of another slot, message type or DTD are dropped. A middle or last packet
// without a first one, and a first packet that cuts an unfinished message short, are
// diagnosed. Empty-packet frames carry nothing.
//
// Not thread-safe: one deframer per connection, fed from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "ember/bytes.h"

namespace ember::s101 {

// One Glow payload (BER, starting with the Root tag 60); `offset` is the stream offset
// of its first frame's BOF.
struct GlowPayload {
    Bytes bytes;
    std::uint64_t offset = 0;

    bool operator==(const GlowPayload&) const = default;
};
struct KeepAliveRequest {
    bool operator==(const KeepAliveRequest&) const = default;
};
struct KeepAliveResponse {
    bool operator==(const KeepAliveResponse&) const = default;
};

using Event = std::variant<GlowPayload, KeepAliveRequest, KeepAliveResponse, Diagnostic>;

struct DeframerLimits {
    // Unescaped bytes of one frame, CRC included.
    std::size_t maxFrameBytes = 64 * 1024;
    // Payload bytes of one message, all its packets together.
    std::size_t maxMessageBytes = 16 * 1024 * 1024;
};

class Deframer {
public:
    explicit Deframer(DeframerLimits limits = {});

    // Appends to `out` what the chunk completes, in stream order.
    void feed(ByteView chunk, std::vector<Event>& out);
    std::vector<Event> feed(ByteView chunk);

private:
    void endFrame(std::vector<Event>& out);
    void handlePayload(ByteView frame, std::vector<Event>& out);
    void dropMessage();

    DeframerLimits limits_;
    std::uint64_t position_ = 0;
    bool inFrame_ = false;
    bool escaped_ = false;
    bool overlong_ = false;
    bool reportedStray_ = false;
    std::uint64_t frameOffset_ = 0;
    Bytes frame_;
    bool inMessage_ = false;
    std::uint64_t messageOffset_ = 0;
    Bytes message_;
};

}  // namespace ember::s101
