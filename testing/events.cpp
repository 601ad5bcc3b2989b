#include "testing/events.h"

#include <utility>

#include "host/overloaded.h"
#include "interface/host_records.h"

namespace orva::testing {

namespace {

using orva::Overloaded;

}  // namespace

std::optional<std::string> deliverEvent(orva_client_callback*& component, const Event& event) {
    using orva::interface::ButtonRecord;
    using orva::interface::RevertiveRecord;
    return std::visit(
        Overloaded{
            [&](const Button& button) -> std::optional<std::string> {
                const ButtonRecord record(button.panel, button.control, button.key, button.value);
                component->notify(record.data(), orva_button);
                return std::nullopt;
            },
            [&](const Revertive& revertive) -> std::optional<std::string> {
                const RevertiveRecord record(revertive.device, revertive.index, revertive.state, revertive.text);
                component->notify(record.data(), orva_revertive);
                return std::nullopt;
            },
            [&](const Parent& parent) -> std::optional<std::string> {
                const intptr_t reply = component->notify(reinterpret_cast<intptr_t>(parent.text.c_str()), orva_parent);
                if (reply == 0) {
                    return std::nullopt;
                }
                std::string copy(reinterpret_cast<const char*>(reply));
                component->notify(reply, orva_release);
                return copy;
            },
            [&](const TimerExpiry& expiry) -> std::optional<std::string> {
                component->notify(expiry.timer, orva_timer);
                return std::nullopt;
            },
            [&](const Destroy&) -> std::optional<std::string> {
                delete std::exchange(component, nullptr);
                return std::nullopt;
            },
        },
        event);
}

}  // namespace orva::testing
