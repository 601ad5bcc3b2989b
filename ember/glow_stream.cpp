#include "ember/glow_stream.h"

#include <string>

#include "ember/glow_decoder.h"
#include "ember/glow_encoder.h"
#include "ember/s101.h"

namespace ember {

GlowReader::GlowReader(s101::DeframerLimits limits) : deframer_(limits) {}

std::vector<Incoming> GlowReader::feed(ByteView chunk) {
    events_.clear();
    deframer_.feed(chunk, events_);
    std::vector<Incoming> messages;
    messages.reserve(events_.size());
    for (s101::Event& event : events_) {
        std::visit(
            [&](auto& happened) {
                using Happened = std::decay_t<decltype(happened)>;
                if constexpr (std::is_same_v<Happened, s101::GlowPayload>) {
                    auto decoded = glow::decode(happened.bytes);
                    if (auto* root = std::get_if<glow::Root>(&decoded)) {
                        messages.emplace_back(std::move(*root));
                    } else {
                        const Diagnostic& problem = std::get<Diagnostic>(decoded);
                        messages.emplace_back(
                            Diagnostic{"Glow payload byte " + std::to_string(problem.offset) + ": " + problem.what,
                                       happened.offset});
                    }
                } else {
                    messages.emplace_back(std::move(happened));
                }
            },
            event);
    }
    return messages;
}

Bytes frame(const glow::Root& root) { return s101::frameMessage(glow::encode(root)); }

}  // namespace ember
