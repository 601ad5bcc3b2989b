/*
 * Runs one component's life from factory to delete, with the factory call, notify and the delete
 * wrapped by intoComponent(). That wrapper opens the call on the child's channel and marks the
 * session's host as the one being called; deliver() turns an event into a record or text and
 * passes it to notify(). The loaded library and the list of hosts belong to the process, not to a
 * session, so loadFactory() has to come before the first Session, and destroy() before
 * unloadLibrary(), which can take away the component's code.
 */
#include "validate/session.h"

#include <dlfcn.h>

#include <cstring>
#include <optional>
#include <vector>

#include "host/component_loader.h"
#include "interface/host_records.h"
#include "validate/memory_probe.h"

namespace orva::validate {

namespace {
// Every host a child made, so that a stale call from a destroyed component lands.
std::vector<std::shared_ptr<CheckingHost>>& keptHosts() {
    static std::vector<std::shared_ptr<CheckingHost>> hosts;
    return hosts;
}

std::optional<host::ComponentLoader>& loader() {
    static std::optional<host::ComponentLoader> loaded;
    return loaded;
}

std::string quotedText(const std::string& text) {
    constexpr std::size_t shown = 40;
    // A 50-byte text shows its first 40 bytes and then ...(50 bytes), which keeps step names and
    // breaches short.
    return "'" +
           (text.size() > shown ? text.substr(0, shown) + "...(" + std::to_string(text.size()) + " bytes)" : text) +
           "'";
}
}  // namespace

std::string describe(const Event& event) {
    struct Describer {
        std::string operator()(const Revertive& e) const {
            return "revertive " + std::to_string(e.device) + " " + std::to_string(e.index) + " state " +
                   std::to_string(e.state) + " " + quotedText(e.text);
        }
        std::string operator()(const Button& e) const {
            std::string text = "button " + quotedText(e.panel) + " " + quotedText(e.control);
            if (!e.key.empty() || !e.value.empty()) {
                text += " " + e.key + "=" + e.value;
            }
            return text;
        }
        std::string operator()(const Parent& e) const { return "parent " + quotedText(e.text); }
        std::string operator()(const Timer& e) const { return "timer " + std::to_string(e.timer); }
    };
    return std::visit(Describer{}, event);
}

orva_factory_function loadFactory(const std::string& library, ChildChannel& channel) {
    channel.step("loading '" + library + "'");
    // A second call in the same process gets the factory of the library already open.
    if (!loader()) {
        loader().emplace();
        if (host::Failure failure = loader()->open(library)) {
            // An emptied loader lets a later call try again and makes unloadLibrary() answer true.
            loader().reset();
            channel.fail(*failure);
            return nullptr;
        }
    }
    return loader()->factory();
}

bool unloadLibrary() {
    if (!loader()) {
        return true;
    }
    const std::string path = loader()->path();
    CheckingHost::setUnloading(true);
    loader().reset();
    CheckingHost::setUnloading(false);
    // RTLD_NOLOAD gives a handle if the library is still resident and does not load it anew. That
    // handle is one more reference, which has to be closed again.
    void* still = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (still != nullptr) {
        ::dlclose(still);
        return false;
    }
    return true;
}

std::string readReply(intptr_t reply, std::size_t limit) {
    const char* text = reinterpret_cast<const char*>(reply);
    // A reply without a NUL in a 16-byte block is thus read for 16 bytes, not up to the limit
    // passed in.
    if (const std::optional<std::size_t> size = heapBlockSize(text)) {
        limit = std::min(limit, *size);
    }
    return std::string(text, ::strnlen(text, limit));
}

template <typename Call>
auto Session::intoComponent(int type, const std::string& name, Call call) {
    ChildChannel* channel = currentChannel();
    if (channel != nullptr) {
        channel->enterCall(type, name);
    }
    // The previous host is put back afterwards, so a call made inside another session's call
    // leaves that session's mark intact.
    CheckingHost* outer = CheckingHost::called();
    CheckingHost::setCalled(host_.get());
    struct Restore {
        CheckingHost* outer;
        ChildChannel* channel;
        ~Restore() {
            CheckingHost::setCalled(outer);
            // An exception leaving the component keeps the call open, for the child to name.
            if (channel != nullptr && std::uncaught_exceptions() == 0) {
                channel->leaveCall();
            }
        }
    } restore{outer, channel};
    // Declared after restore, so it ends first: the host mark and the channel's call outlast it.
    const ComponentCode componentCode;
    return call();
}

Session::Session(orva_factory_function factory, const char* path, const std::string& lastCommand, bool withHost,
                 const std::string& name)
    : host_(std::make_shared<CheckingHost>(lastCommand, name)) {
    // Kept before the factory runs: should the factory throw, host_ goes with the half-built
    // session, and this reference keeps the host alive.
    keptHosts().push_back(host_);
    component_ = intoComponent(-1, "the factory", [&] { return factory(withHost ? host_.get() : nullptr, path); });
    host_->callReturned("the factory");
}

intptr_t Session::notify(intptr_t data, int32_t type, const std::string& call) {
    const intptr_t answer = intoComponent(type, "notify(" + call + ")", [&] { return component_->notify(data, type); });
    host_->callReturned(call);
    return answer;
}

intptr_t Session::deliver(const Event& event, std::string* parentReply) {
    const std::string call = describe(event);
    auto buffers = std::make_unique<HandedIn>();
    struct Deliverer {
        Session& session;
        HandedIn* guarded;  // null: the records as a host builds them
        const std::string& call;
        std::string* parentReply;
        intptr_t operator()(const Revertive& e) const {
            if (guarded != nullptr) {
                return session.notify(guarded->revertive(e), orva_revertive, call);
            }
            const interface::RevertiveRecord record(e.device, e.index, e.state, e.text);
            return session.notify(record.data(), orva_revertive, call);
        }
        intptr_t operator()(const Button& e) const {
            if (guarded != nullptr) {
                return session.notify(guarded->button(e), orva_button, call);
            }
            const interface::ButtonRecord record(e.panel, e.control, e.key, e.value);
            return session.notify(record.data(), orva_button, call);
        }
        intptr_t operator()(const Parent& e) const {
            const char* text = guarded != nullptr ? guarded->text(e.text, "the parent text") : e.text.c_str();
            const intptr_t reply = session.notify(reinterpret_cast<intptr_t>(text), orva_parent, call);
            // Zero means no reply, so there is nothing to check or release. Checking and copying
            // come before the release, after which the memory is the component's to free; the
            // returned value then tells that there was a reply, not where to read one.
            if (reply != 0) {
                session.checkParentReply(reply, call);
                if (parentReply != nullptr) {
                    *parentReply = readReply(reply);
                }
                session.notify(reply, orva_release, "the release of the reply to " + call);
            }
            return reply;
        }
        intptr_t operator()(const Timer& e) const { return session.notify(e.timer, orva_timer, call); }
    };
    const intptr_t answer = std::visit(Deliverer{*this, guarded_ ? buffers.get() : nullptr, call, parentReply}, event);
    if (!guarded_) {
        return answer;
    }
    for (const std::string& damage : buffers->damage()) {
        memoryBreaches_.push_back(damage + " by " + call);
    }
    buffers->retire();
    handedIn_.push_back(std::move(buffers));
    // The 65th guarded call drops the buffers of the first, which bounds the memory a long session
    // holds.
    if (handedIn_.size() > keptCalls) {
        handedIn_.pop_front();
    }
    return answer;
}

void Session::checkParentReply(intptr_t reply, const std::string& call) {
    const char* text = reinterpret_cast<const char*>(reply);
    const std::optional<std::size_t> size = heapBlockSize(text);
    // The first reply of each fault stands for the later ones.
    if (size && std::memchr(text, 0, *size) == nullptr && !repliesWithoutNul_++) {
        parentReplyBreaches_.push_back("the reply to " + call + " has no NUL inside its " + std::to_string(*size) +
                                       "-byte allocation");
    }
    // The counter stands last in the condition, so it goes up on damaged replies alone, and the
    // text is added while it is still 0.
    if (const std::optional<std::string> damage = heapBlockDamage(text); damage && !repliesOverrun_++) {
        parentReplyBreaches_.push_back("the reply to " + call + " was " + *damage);
    }
}

void Session::destroy() {
    // Covers a factory that gave null and a second call, such as the destructor's after an
    // explicit destroy().
    if (component_ == nullptr) {
        return;
    }
    host_->setPhase(CheckingHost::Phase::Destroying);
    intoComponent(-2, "delete", [&] {
        delete component_;
        return 0;
    });
    // Reached when the delete returns; had it thrown, the pointer would stay set and the phase
    // would stay Destroying.
    component_ = nullptr;
    host_->setPhase(CheckingHost::Phase::Destroyed);
}

}  // namespace orva::validate
