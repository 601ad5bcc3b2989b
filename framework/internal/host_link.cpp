#include "framework/internal/host_link.h"

namespace orva::detail {

hostReply::hostReply(orva_client_callback* host, const char* query)
    : host_(host), reply_(reinterpret_cast<const char*>(sendToHost(host, query))) {}

void hostReply::release() {
    if (reply_ == nullptr) {
        return;
    }
    // Cleared first, so that nothing can hand the same reply back twice.
    const char* reply = reply_;
    reply_ = nullptr;
    host_->notify(reinterpret_cast<intptr_t>(reply), orva_release);
}

}  // namespace orva::detail
