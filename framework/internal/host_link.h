// The two calls a component makes into the host's notify: sending a command or query
// text (type 0), and handing a query reply back (type 5).
//
// sendToHost(host, text) sends `text`, valid only during the call, and returns the
// host's answer; with a null host it sends nothing and returns 0.
//
// hostReply sends a query and owns the host's answer until it is handed back: exactly
// once, by release() or at the latest by the destructor, and never for a null reply.
// Use it on the stack within the query operation, so no reply outlives the query.
#pragma once

#include <cstdint>

#include "interface/orva_interface.h"

namespace orva::detail {

// Inline, since every command and query ends in it.
inline intptr_t sendToHost(orva_client_callback* host, const char* text) {
    if (host == nullptr) {
        return 0;
    }
    return host->notify(reinterpret_cast<intptr_t>(text), orva_command);
}

class hostReply {
public:
    hostReply(orva_client_callback* host, const char* query);
    hostReply(const hostReply&) = delete;
    hostReply& operator=(const hostReply&) = delete;
    ~hostReply() { release(); }

    // The reply text, or null when the host gave none or it was already handed back.
    const char* text() const { return reply_; }
    void release();

private:
    orva_client_callback* host_;
    const char* reply_;
};

}  // namespace orva::detail
