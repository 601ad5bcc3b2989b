#include "testing/component_session.h"

#include "host/component_loader.h"

namespace orva::testing {

ComponentSession::ComponentSession(ProblemSink problems) : host_(std::move(problems)) {
    host_.onCommand([this](const SentCommand& sent) { follow(sent); });
}

ComponentSession::~ComponentSession() {
    if (component_ != nullptr) {
        deliver(Destroy{});
    }
    loader_.reset();
}

bool ComponentSession::start(orva_factory_function factory, const char* panelPath) {
    if (component_ != nullptr) {
        deliver(Destroy{});
    }
    tornDown_ = false;
    for (const auto& [timer, period] : clock_.running()) {
        clock_.stop(timer);  // the timers of a component before this one
    }
    component_ = factory(&host_, panelPath);
    host_.verifyAllReturned("by the end of the factory");
    if (component_ == nullptr) {
        host_.report("the factory gave no component");
        return false;
    }
    return true;
}

bool ComponentSession::startLibrary(const std::string& path, const char* panelPath) {
    if (component_ != nullptr) {
        deliver(Destroy{});
    }
    loader_ = std::make_unique<orva::host::ComponentLoader>();
    if (const orva::host::Failure failure = loader_->open(path)) {
        host_.report(*failure);
        return false;
    }
    return start(loader_->factory(), panelPath);
}

std::optional<std::string> ComponentSession::deliver(const Event& event) {
    if (component_ == nullptr) {
        host_.report(std::holds_alternative<Destroy>(event) ? "destroy: there is no component to destroy"
                                                            : "an event for a component that is not there");
        return std::nullopt;
    }
    std::optional<std::string> reply = deliverEvent(component_, event);
    host_.verifyAllReturned("by the end of the call");
    return reply;
}

void ComponentSession::advance(std::int64_t ms) {
    const std::int64_t until = clock_.now() + ms;
    while (component_ != nullptr) {
        const std::optional<int> timer = clock_.nextExpiry(until);
        if (!timer) {
            break;
        }
        deliver(TimerExpiry{*timer});
    }
    clock_.advanceTo(until);
}

std::vector<std::string> ComponentSession::takeCommands() {
    std::vector<std::string> taken = host_.commands();
    host_.clearCommands();
    return taken;
}

void ComponentSession::follow(const SentCommand& sent) {
    if (tornDown_) {
        host_.report("the component sent \"" + sent.text + "\" after \"AS\"");
    }
    const orva::host::ParsedCommand parsed = sent.command();
    const auto* command = std::get_if<orva::host::HostCommand>(&parsed);
    if (command == nullptr) {
        host_.report("the component sent a malformed command \"" + sent.text + "\": " + std::get<std::string>(parsed));
        return;
    }
    if (std::holds_alternative<orva::host::Teardown>(*command)) {
        tornDown_ = true;
    } else if (const auto* timer = std::get_if<orva::host::Timer>(command)) {
        if (timer->period) {
            clock_.start(timer->timer, *timer->period);
        } else {
            clock_.stop(timer->timer);
        }
    }
}

}  // namespace orva::testing
