// The alarm-group interception the dispatcher offers every button message while
// alarmActionsEnabled is on. True when the event was taken (and acted on):
//   id "ActionAll" with payload key "alarm" runs alarmAction(payload value);
//   id "AckAll" runs alarmAction("4");
//   anything else is not taken and goes on to onButton.
// The panel id is not looked at.
#pragma once

#include "framework/event_views.h"

class orva_script_helper;

namespace orva::detail {
bool takeAlarmButton(orva_script_helper& helper, const buttonEvent& event);
}  // namespace orva::detail
