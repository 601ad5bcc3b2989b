// GlowLink: one Ember+ connection, either end: the bytes of a TcpStream read as Glow
// messages, keep-alive requests answered at once, Glow messages framed and sent.
//
//   GlowLink link(std::move(stream));
//   Received got = link.receive();   roots in arrival order; got.problems names each
//                                    frame or message dropped (a bad CRC), the link
//                                    staying up; got.closed says why it ended
//   link.send(root);
//
// Host thread only.
#pragma once

#include <poll.h>

#include <memory>
#include <string>
#include <vector>

#include "ember/glow.h"
#include "ember/glow_stream.h"
#include "host/ember/tcp.h"
#include "host/failure.h"

namespace orva::host::emberplus {

class GlowLink {
public:
    explicit GlowLink(TcpStream stream) : stream_(std::move(stream)) {}

    struct Received {
        std::vector<::ember::glow::Root> roots;
        std::vector<std::string> problems;
        Failure closed;
    };
    // Finishes a connect in progress, then reads what has arrived.
    Received receive();
    // A Failure when the connection broke.
    Failure send(const ::ember::glow::Root& root);
    Failure sendBytes(::ember::ByteView bytes) { return stream_.send(bytes); }
    // Messages already framed (shared with other links, never changed), in one send.
    Failure sendFramed(const std::vector<std::shared_ptr<const ::ember::Bytes>>& messages);

    bool connecting() const { return stream_.connecting(); }
    // What to wait for on this link's descriptor.
    pollfd waitFor() const;

private:
    TcpStream stream_;
    ::ember::GlowReader reader_;
    ::ember::Bytes buffer_;
};

}  // namespace orva::host::emberplus
