#include "validate/session.h"

#include <cstring>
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

std::string quotedText(const std::string& text) {
    constexpr std::size_t shown = 40;
    return "'" + (text.size() > shown ? text.substr(0, shown) + "...(" + std::to_string(text.size()) + " bytes)" : text) +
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
    // Never unloaded: the child ends with the library in place.
    static host::ComponentLoader loader;
    if (loader.factory() == nullptr) {
        if (host::Failure failure = loader.open(library)) {
            channel.fail(*failure);
            return nullptr;
        }
    }
    return loader.factory();
}

std::string readReply(intptr_t reply, std::size_t limit) {
    const char* text = reinterpret_cast<const char*>(reply);
    return std::string(text, ::strnlen(text, limit));
}

Session::Session(orva_factory_function factory, const char* path, const std::string& lastCommand, bool withHost)
    : host_(std::make_shared<CheckingHost>(lastCommand)) {
    keptHosts().push_back(host_);
    const ComponentCode componentCode;
    component_ = factory(withHost ? host_.get() : nullptr, path);
    host_->callReturned("the factory");
}

intptr_t Session::notify(intptr_t data, int32_t type, const std::string& call) {
    intptr_t answer = 0;
    {
        const ComponentCode componentCode;
        answer = component_->notify(data, type);
    }
    host_->callReturned(call);
    return answer;
}

intptr_t Session::deliver(const Event& event, std::string* parentReply) {
    struct Deliverer {
        Session& session;
        std::string call;
        std::string* parentReply;
        intptr_t operator()(const Revertive& e) const {
            const interface::RevertiveRecord record(e.device, e.index, e.state, e.text);
            return session.notify(record.data(), orva_revertive, call);
        }
        intptr_t operator()(const Button& e) const {
            const interface::ButtonRecord record(e.panel, e.control, e.key, e.value);
            return session.notify(record.data(), orva_button, call);
        }
        intptr_t operator()(const Parent& e) const {
            const intptr_t reply = session.notify(reinterpret_cast<intptr_t>(e.text.c_str()), orva_parent, call);
            if (reply != 0) {
                if (parentReply != nullptr) {
                    *parentReply = readReply(reply);
                }
                session.notify(reply, orva_release, "the release of the reply to " + call);
            }
            return reply;
        }
        intptr_t operator()(const Timer& e) const { return session.notify(e.timer, orva_timer, call); }
    };
    return std::visit(Deliverer{*this, describe(event), parentReply}, event);
}

void Session::destroy() {
    if (component_ == nullptr) {
        return;
    }
    host_->setPhase(CheckingHost::Phase::Destroying);
    const ComponentCode componentCode;
    delete component_;
    component_ = nullptr;
    host_->setPhase(CheckingHost::Phase::Destroyed);
}

}  // namespace orva::validate
