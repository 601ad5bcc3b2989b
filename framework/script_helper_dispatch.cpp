#include <cstring>
#include <new>

#include "framework/internal/alarm_interception.h"
#include "framework/internal/host_link.h"
#include "framework/internal/identification.h"
#include "framework/internal/parent_message.h"
#include "framework/orva_script_helper.h"

namespace {
// Every component has this translation unit (constructor and dispatcher), so this
// reference pulls the identification text into every binary built with the framework.
[[gnu::used, gnu::retain]] const char* const identificationKept = orva::detail::identification;

// Type 3: parses the parent's text, asks the handler and hands its reply to the host
// as a new NUL-terminated buffer from ::operator new (0 for an empty reply), which the
// host gives back with type 5.
intptr_t answerParent(orva_script_helper& helper, const char* text) {
    const orva::detail::parentMessage message(text);
    parentEvent event = message.event();
    const orva_string reply = helper.onParentMessage(event);
    if (reply.isEmpty()) {
        return 0;
    }
    // The view's size, not length(): length() stops at INT_MAX, which would leave a
    // longer reply without its NUL.
    const std::size_t size = reply.view().size() + 1;
    void* buffer = ::operator new(size);
    std::memcpy(buffer, reply.c_str(), size);
    return reinterpret_cast<intptr_t>(buffer);
}
}  // namespace

orva_script_helper::orva_script_helper(orva_client_callback* hostCallback, const char* path)
    : host(hostCallback), panelPath(path), alarmActionsEnabled(false) {}

orva_script_helper::~orva_script_helper() { orva::detail::sendToHost(host, "AS"); }

intptr_t orva_script_helper::notify(intptr_t data, int32_t type) {
    switch (type) {
    case orva_revertive: {
        if (data == 0) {
            return 0;
        }
        revertiveEvent event(reinterpret_cast<const orva_revertive_record*>(data));
        onRevertive(event);
        return 0;
    }
    case orva_button: {
        if (data == 0) {
            return 0;
        }
        buttonEvent event(reinterpret_cast<const orva_button_record*>(data));
        if (alarmActionsEnabled && orva::detail::takeAlarmButton(*this, event)) {
            return 0;
        }
        onButton(event);
        return 0;
    }
    case orva_parent:
        return answerParent(*this, reinterpret_cast<const char*>(data));
    case orva_timer:
        onTimer(static_cast<int32_t>(data));
        return 0;
    case orva_release:
        // Only buffers from type 3 come back here; null is ignored by delete.
        ::operator delete(reinterpret_cast<void*>(data));
        return 0;
    case orva_message6: {
        messageEvent event(data);
        onMessage6(event);
        return 0;
    }
    case orva_message7: {
        int word = static_cast<int>(data);
        onMessage7(word);
        return 0;
    }
    default:
        return 0;
    }
}

void orva_script_helper::onMessage7(int& /*data*/) {}

void orva_script_helper::onMessage6(messageEvent& /*event*/) {}
