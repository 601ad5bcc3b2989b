// GlowReader: what a TCP provider or consumer feeds the bytes it receives into, and
// gets typed messages back from; frame() is the way back out.
//
//   GlowReader reader;
//   for (auto& message : reader.feed(received)) {
//       if (auto* root = std::get_if<glow::Root>(&message)) ...          // a Glow tree
//       else if (std::holds_alternative<s101::KeepAliveRequest>(message))
//           send(s101::keepAliveResponse());                             // answer at once
//       else if (auto* problem = std::get_if<Diagnostic>(&message)) ...  // dropped, go on
//   }
//   send(frame(glow::Root{glow::RootElements{{glow::Command{glow::CommandType::GetDirectory}}}}));
//
// A frame or a message that cannot be read gives one Diagnostic and is dropped; the
// stream goes on with the next frame. A Glow diagnostic's offset is the stream offset
// of its message's first frame, and its text names the byte in the payload:
//   {"Glow payload byte 7: length missing: the input ends", 120}
//
// Not thread-safe: one reader per connection, fed from one thread.
#pragma once

#include <variant>
#include <vector>

#include "ember/bytes.h"
#include "ember/glow.h"
#include "ember/s101_deframer.h"

namespace ember {

using Incoming = std::variant<glow::Root, s101::KeepAliveRequest, s101::KeepAliveResponse, Diagnostic>;

class GlowReader {
public:
    explicit GlowReader(s101::DeframerLimits limits = {});

    // What `chunk` completes, in stream order.
    std::vector<Incoming> feed(ByteView chunk);

private:
    s101::Deframer deframer_;
    std::vector<s101::Event> events_;
};

// The S101 frames of one Glow message.
Bytes frame(const glow::Root& root);

}  // namespace ember
