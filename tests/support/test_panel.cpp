#include "tests/support/test_panel.h"

TestPanel::~TestPanel() {
    if (teardownDevice_.has_value()) {
        gpiUnregister(*teardownDevice_);
    }
}

void TestPanel::onButton(buttonEvent& event) {
    buttons.push_back({event.panel().c_str(), event.id().c_str(), event.key().c_str(), event.value().c_str()});
}

int TestPanel::onRevertive(revertiveEvent& event) {
    revertives.push_back({event.device(), event.index(), event.state(), event.text().c_str()});
    return 0;
}

orva_string TestPanel::onParentMessage(parentEvent& event) {
    parents.push_back({event.key().c_str(), event.value().c_str()});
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
