#include "host/ember/glow_link.h"

#include "ember/s101.h"

namespace orva::host::emberplus {

GlowLink::Received GlowLink::receive() {
    Received received;
    if (stream_.connecting()) {
        if ((received.closed = stream_.finishConnect()) || stream_.connecting()) {
            return received;
        }
    }
    buffer_.clear();
    received.closed = stream_.receive(buffer_);
    for (auto& message : reader_.feed(buffer_)) {
        if (auto* root = std::get_if<::ember::glow::Root>(&message)) {
            received.roots.push_back(std::move(*root));
        } else if (std::holds_alternative<::ember::s101::KeepAliveRequest>(message)) {
            if (Failure broken = stream_.send(::ember::s101::keepAliveResponse()); broken && !received.closed) {
                received.closed = std::move(broken);
            }
        } else if (auto* problem = std::get_if<::ember::Diagnostic>(&message)) {
            received.problems.push_back(::ember::describe(*problem) + ", dropped");
        }
    }
    if (!received.closed) {
        received.closed = stream_.flush();
    }
    return received;
}

Failure GlowLink::send(const ::ember::glow::Root& root) {
    return stream_.send(::ember::frame(root));
}

Failure GlowLink::sendFramed(const std::vector<std::shared_ptr<const ::ember::Bytes>>& messages) {
    if (messages.size() == 1) {
        return stream_.send(*messages.front());
    }
    ::ember::Bytes joined;
    for (const auto& each : messages) {
        joined.insert(joined.end(), each->begin(), each->end());
    }
    return stream_.send(joined);
}

pollfd GlowLink::waitFor() const {
    return pollfd{stream_.descriptor(), static_cast<short>(POLLIN | (stream_.wantsWrite() ? POLLOUT : 0)), 0};
}

}  // namespace orva::host::emberplus
