// Steps: the events a table row sends a panel, in order (the kit's typed events), and
// the text form in which a fuzz input or seed file spells them.
//
//   {pressOn("4", "Layout_2"), revertiveOf(104, 39, 1), expiryOf(7), parentSays("return=all")}
//
// Text form, one step a line: "P<panel>\t<control>", "R<device>\t<index>\t<state>\t<text>",
// "T<timer>", "M<parent message>", "D" (destroy); the last field takes the rest of the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "testing/events.h"

namespace panel_test {

using Step = orva::testing::Event;
Step pressOn(const std::string& panel, const std::string& control);
Step revertiveOf(int device, int index, int state, const std::string& text = "");
Step expiryOf(int timer);
Step parentSays(const std::string& message);

std::string formatSteps(const std::vector<Step>& steps);
// Reads the text form. A line of another kind is skipped; a number field that does not
// read as an int is 0. parseSteps(formatSteps(steps)) gives the steps again, as long as
// no text holds a line feed.
std::vector<Step> parseSteps(std::string_view text);

}  // namespace panel_test
