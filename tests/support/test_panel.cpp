#include "tests/support/test_panel.h"

#include <string_view>

namespace {
// An event text as both accessors read it: the copy when the view holds the same
// characters, else a text that no expectation matches, naming both.
std::string bothForms(const orva_string& copy, std::string_view view) {
    if (copy.view() == view) {
        return copy.c_str();
    }
    return "<copy \"" + std::string(copy.c_str()) + "\" but view \"" + std::string(view) + "\">";
}
}  // namespace

TestPanel::~TestPanel() {
    if (teardownDevice_.has_value()) {
        gpiUnregister(*teardownDevice_);
    }
}

void TestPanel::onButton(buttonEvent& event) {
    buttons.push_back({bothForms(event.panel(), event.panelView()), bothForms(event.id(), event.idView()),
                       bothForms(event.key(), event.keyView()), bothForms(event.value(), event.valueView())});
}

int TestPanel::onRevertive(revertiveEvent& event) {
    revertives.push_back({event.device(), event.index(), event.state(), bothForms(event.text(), event.textView())});
    return 0;
}

orva_string TestPanel::onParentMessage(parentEvent& event) {
    parents.push_back({bothForms(event.key(), event.keyView()), bothForms(event.value(), event.valueView())});
    return orva_string(parentReply_.c_str());
}

void TestPanel::onTimer(int32_t timer) { timers.push_back(timer); }

void TestPanel::onMessage7(int& data) { messages7.push_back(data); }

void TestPanel::onMessage6(messageEvent& event) { messages6.push_back(event.data()); }

std::ostream& operator<<(std::ostream& out, const TestPanel::Button& button) {
    return out << "button{panel \"" << button.panel << "\", id \"" << button.id << "\", key \"" << button.key
               << "\", value \"" << button.value << "\"}";
}

std::ostream& operator<<(std::ostream& out, const TestPanel::Revertive& revertive) {
    return out << "revertive{device " << revertive.device << ", index " << revertive.index << ", state "
               << revertive.state << ", text \"" << revertive.text << "\"}";
}

std::ostream& operator<<(std::ostream& out, const TestPanel::Parent& parent) {
    return out << "parent{key \"" << parent.key << "\", value \"" << parent.value << "\"}";
}
