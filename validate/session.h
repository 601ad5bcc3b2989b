// Session: one component made by the library's factory with a CheckingHost of its own,
// run inside a check's child process.
//
//   orva_factory_function factory = loadFactory(library, channel);
//   Session session(factory, "/panels", "AS");
//   session.deliver(Button{"20", "Page_1", "", ""});
//   session.destroy();
//   session.host().replyBreaches()
//
// deliver() builds the event's record, calls notify, reads a parent reply and hands it
// back (type 5) at once, and tells the host the call returned. destroy() deletes the
// component and marks the host's phases around it. The host outlives the session (it
// is kept until the child ends), so a component that calls a host after deleting
// itself reaches a live object whose breach is noted.
#pragma once

#include <memory>
#include <string>

#include "validate/checking_host.h"
#include "validate/child_process.h"
#include "validate/event.h"

namespace orva::validate {

// Loads the library in this (child) process and finds its factory; on failure tells the
// channel and gives null. The library stays loaded until the process ends.
orva_factory_function loadFactory(const std::string& library, ChildChannel& channel);

class Session {
public:
    // A null `path` is passed as null; `withHost` false passes a null host.
    Session(orva_factory_function factory, const char* path, const std::string& lastCommand, bool withHost = true);
    ~Session() { destroy(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when the factory gave null.
    bool made() const { return component_ != nullptr; }
    // The answer of notify; for a parent message the reply read before it was handed back.
    intptr_t deliver(const Event& event, std::string* parentReply = nullptr);
    // notify with a raw word, for the message-type checks; the host is told it returned.
    intptr_t notify(intptr_t data, int32_t type, const std::string& call);
    void destroy();

    CheckingHost& host() { return *host_; }
    orva_client_callback* component() { return component_; }

private:
    std::shared_ptr<CheckingHost> host_;
    orva_client_callback* component_ = nullptr;
};

// A parent reply's text, read up to its NUL (at most `limit` bytes).
std::string readReply(intptr_t reply, std::size_t limit = 1 << 20);

}  // namespace orva::validate
