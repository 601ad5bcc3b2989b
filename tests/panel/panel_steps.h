// Steps: the events a table row sends a panel, in order, and the text form in which a
// fuzz input or seed file spells them.
//
//   {pressOn("4", "Layout_2"), revertiveOf(104, 39, 1), expiryOf(7), parentSays("return=all")}
//
// Text form, one step a line: "P<panel>\t<control>", "R<device>\t<index>\t<state>\t<text>",
// "T<timer>", "M<parent message>"; the last field takes the rest of the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interface/orva_interface.h"

namespace panel_test {

struct Step {
    enum class Kind { press, revertive, timer, parent };
    Kind kind = Kind::press;
    std::string panel;    // press
    std::string control;  // press
    int device = 0;       // revertive
    int index = 0;        // revertive
    int state = 0;        // revertive
    std::string text;     // revertive, parent
    int timer = 0;        // timer
};
Step pressOn(const std::string& panel, const std::string& control);
Step revertiveOf(int device, int index, int state, const std::string& text = "");
Step expiryOf(int timer);
Step parentSays(const std::string& message);

// Delivers each step through the panel's notify, as the host's record or text; a reply
// to a parent message is handed back at once.
void runSteps(orva_client_callback& panel, const std::vector<Step>& steps);

std::string formatSteps(const std::vector<Step>& steps);
// Reads the text form. A line of another kind is skipped; a number field that does not
// read as an int is 0. parseSteps(formatSteps(steps)) gives the steps again, as long as
// no text holds a line feed.
std::vector<Step> parseSteps(std::string_view text);

}  // namespace panel_test
