#include "testing/component_session.h"

#include "host/component_loader.h"
#include "testing/simulated_studio.h"

namespace orva::testing {

ComponentSession::ComponentSession(ProblemSink problems) : host_(std::move(problems)) {
    host_.onCommand([this](const SentCommand& sent) { follow(sent); });
    host_.setResponder([this](const SentCommand& sent) -> std::optional<TestHost::Answer> {
        if (studio_ == nullptr || tornDown_) {
            return std::nullopt;
        }
        return studio_->answer(sent);
    });
    loop_.setTimerHandler([this](int timer) {
        if (component_ != nullptr) {
            deliver(TimerExpiry{timer});
        }
    });
}

ComponentSession::~ComponentSession() {
    if (component_ != nullptr) {
        deliver(Destroy{});
    }
    loader_.reset();
}

bool ComponentSession::useStudio(const std::string& configFolder) {
    orva::host::StudioConfigResult read = orva::host::readStudioConfig(configFolder);
    for (const std::string& problem : read.problems) {
        host_.report("the studio: " + problem);
    }
    return read.problems.empty() && useStudio(std::move(read.config));
}

bool ComponentSession::useStudio(orva::host::StudioConfig config) {
    if (component_ != nullptr) {
        host_.report("useStudio: a component is there already; give the studio before start");
        return false;
    }
    studio_.reset();
    studio_ =
        std::make_unique<SimulatedStudio>(std::move(config), clock_, loop_, host_, [this](const Revertive& revertive) {
            if (component_ != nullptr) {
                deliver(revertive);
            }
        });
    return true;
}

bool ComponentSession::start(orva_factory_function factory, const char* panelPath) {
    if (component_ != nullptr) {
        deliver(Destroy{});
    }
    tornDown_ = false;
    component_ = factory(&host_, panelPath);
    host_.verifyAllReturned("by the end of the factory");
    if (component_ == nullptr) {
        host_.report("the factory gave no component");
        return false;
    }
    settle();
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
    if (component_ == nullptr) {
        for (const auto& [timer, period] : loop_.runningTimers()) {
            loop_.stopTimer(timer);  // as orva-host stops a destroyed component's timers
        }
    }
    settle();
    return reply;
}

void ComponentSession::advance(std::int64_t ms) { loop_.runUntil(loop_.now() + ms); }

void ComponentSession::settle() {
    if (studio_ != nullptr) {
        loop_.runDue();
    }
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
            loop_.startTimer(timer->timer, *timer->period);
        } else {
            loop_.stopTimer(timer->timer);
        }
    }
}

}  // namespace orva::testing
