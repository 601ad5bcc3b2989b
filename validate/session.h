// Session: one component made by the library's factory with a CheckingHost of its own,
// run inside a check's child process.
//
//   orva_factory_function factory = loadFactory(library, channel);
//   Session session(factory, "/panels", "AS");
//   session.deliver(Button{"20", "Page_1", "", ""});
//   session.destroy();
//   session.host().replyBreaches()
//
// Every call into the component is one call of the child's channel (its budget and the
// name a crash gives) and runs with the session's host marked as the one being called.
// deliver() builds the event's record as a host does (after guardHandedIn(): in
// HandedIn buffers, whose guard zones it checks after the call and which it then
// overwrites, noting memoryBreaches), calls notify, and for a parent message
// reads the reply (its NUL must lie inside its allocation), checks it was not written
// past its end, and hands it back (type 5) at once (parentReplyBreaches). The buffers
// of the last `keptCalls` calls stay mapped, filled, so that a component reading a
// record it kept reads the fill. destroy() deletes the component and marks the host's
// phases around it. The host outlives the session (it is kept until the child ends),
// so a component that calls a host after deleting itself reaches a live object whose
// breach is noted.
#pragma once

#include <deque>
#include <exception>
#include <memory>
#include <string>

#include "validate/checking_host.h"
#include "validate/child_process.h"
#include "validate/event.h"
#include "validate/handed_in.h"

namespace orva::validate {

// Loads the library in this (child) process and finds its factory; on failure tells the
// channel and gives null. The library stays loaded until unloadLibrary().
orva_factory_function loadFactory(const std::string& library, ChildChannel& channel);
// dlclose()s the library: its static destructors run now, and any call they make into
// a host is a lifetime breach. False when the library stayed loaded (a library with
// unique symbols cannot be unloaded).
bool unloadLibrary();

class Session {
public:
    static constexpr std::size_t keptCalls = 64;

    // A null `path` is passed as null; `withHost` false passes a null host. `name`
    // names the instance in breaches.
    Session(orva_factory_function factory, const char* path, const std::string& lastCommand, bool withHost = true,
            const std::string& name = "the component");
    // An exception leaving the component leaves it undestroyed: the check ends there.
    ~Session() {
        if (std::uncaught_exceptions() == 0) {
            destroy();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // From now on deliver() hands records and texts in guarded buffers.
    void guardHandedIn() { guarded_ = true; }
    // False when the factory gave null.
    bool made() const { return component_ != nullptr; }
    // The answer of notify; for a parent message the reply read before it was handed back.
    intptr_t deliver(const Event& event, std::string* parentReply = nullptr);
    // notify with a raw word, for the message-type checks; the host is told it returned.
    intptr_t notify(intptr_t data, int32_t type, const std::string& call);
    void destroy();
    // A parent reply's NUL inside its allocation, nothing written past it.
    void checkParentReply(intptr_t reply, const std::string& call);

    CheckingHost& host() { return *host_; }
    orva_client_callback* component() { return component_; }
    // Guard zones the component wrote, in the buffers deliver() handed in.
    const std::vector<std::string>& memoryBreaches() const { return memoryBreaches_; }
    // Parent replies without a NUL inside their allocation or written past their end:
    // the first of each, standing for the later ones.
    const std::vector<std::string>& parentReplyBreaches() const { return parentReplyBreaches_; }

private:
    // Runs `call` into the component as the channel's call named `name` of `type`.
    template <typename Call>
    auto intoComponent(int type, const std::string& name, Call call);

    std::shared_ptr<CheckingHost> host_;
    orva_client_callback* component_ = nullptr;
    bool guarded_ = false;
    std::deque<std::unique_ptr<HandedIn>> handedIn_;
    std::vector<std::string> memoryBreaches_;
    std::vector<std::string> parentReplyBreaches_;
    int repliesWithoutNul_ = 0;
    int repliesOverrun_ = 0;
};

// A parent reply's text, read up to its NUL: at most `limit` bytes, and never past the
// end of its heap block when the allocator knows it.
std::string readReply(intptr_t reply, std::size_t limit = 1 << 20);

}  // namespace orva::validate
