// The button-record table, shared by event_views_test.cpp and the seed writer of the
// event-views fuzz target. A null optional is a null pointer in the record.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_panel.h"

struct ButtonCase {
    std::string name;
    std::optional<std::string> panelId, controlId, key, value;
    bool payload;
    TestPanel::Button expected;
};

// Test output names the row.
inline void PrintTo(const ButtonCase& row, std::ostream* out) { *out << row.name; }

inline const std::vector<ButtonCase>& buttonCases() {
    static const std::vector<ButtonCase> cases = {
        {"AllFields", "20", "Page_1", "alarm", "ack", true, {"20", "Page_1", "alarm", "ack"}},
        {"EmptyPayload", "3", "StC_FL_On", "", "", true, {"3", "StC_FL_On", "", ""}},
        {"NullPanelId", std::nullopt, "Page_1", "k", "v", true, {"", "Page_1", "k", "v"}},
        {"NullControlId", "20", std::nullopt, "k", "v", true, {"20", "", "k", "v"}},
        {"NullPayload", "20", "Page_1", "k", "v", false, {"20", "Page_1", "", ""}},
        {"NullPayloadTexts", "20", "Page_1", std::nullopt, std::nullopt, true, {"20", "Page_1", "", ""}},
    };
    return cases;
}
