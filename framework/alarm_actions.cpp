// The alarm-group option: "ActionAll" and "AckAll" act on every "alm_" control of
// panel "1" at once.
#include "framework/internal/alarm_interception.h"
#include "framework/orva_script_helper.h"

namespace {
constexpr int acknowledge = 4;
constexpr int noCode = -1;

// "ack" is the acknowledgement; another one-character text is its own code.
int actionCode(const orva_string& action) {
    if (action == "ack") {
        return acknowledge;
    }
    return action.length() == 1 ? action.toInt() : noCode;
}

// Acknowledging leaves these values as they are and sets every other one to 4.
bool keptOnAcknowledge(int value) { return value == 0 || (value >= 2 && value <= 5); }
}  // namespace

void orva_script_helper::alarmAction(const orva_string& action) {
    const int code = actionCode(action);
    const orva_string panel("1");
    const orva_stringlist controls = findControls(panel, "alm_");
    for (const orva_string& control : controls) {
        textPut("alarm", action, panel, control);
        if (code == acknowledge) {
            orva_string value;
            textGet("value", panel, control, value);
            if (!keptOnAcknowledge(value.toInt())) {
                textPut("value", "4", panel, control);
            }
        } else if (code != noCode) {
            textPut("value", orva_string(code, 0, 0, 10), panel, control);
        }
    }
}

namespace orva::detail {

bool takeAlarmButton(orva_script_helper& helper, const buttonEvent& event) {
    const orva_string id = event.id();
    if (id == "ActionAll" && event.key() == "alarm") {
        helper.alarmAction(event.value());
        return true;
    }
    if (id == "AckAll") {
        helper.alarmAction("4");
        return true;
    }
    return false;
}

}  // namespace orva::detail
