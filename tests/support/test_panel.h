// TestPanel: the smallest panel on the orva_script_helper base. Each handler records
// what it received, so a test can drive the real dispatcher (notify) and check which
// handler got which fields; the builders and queries of the base are public and are
// called on it directly. Every text is read through both the copying and the view
// accessor; a text on which they disagree is recorded as one naming both forms, which
// no test expects.
//
// The host pointer (may be null) must outlive the panel. Test thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/orva_script_helper.h"

class TestPanel : public orva_script_helper {
public:
    struct Button {
        std::string panel, id, key, value;
        bool operator==(const Button&) const = default;
    };
    struct Revertive {
        int device, index, state;
        std::string text;
        bool operator==(const Revertive&) const = default;
    };
    struct Parent {
        std::string key, value;
        bool operator==(const Parent&) const = default;
    };

    explicit TestPanel(orva_client_callback* host, const char* path = "") : orva_script_helper(host, path) {}
    // Sends "GU device" first when unregisterOnDestroy was called, as a real panel's
    // teardown does before the base sends "AS".
    ~TestPanel() override;

    void onButton(buttonEvent& event) override;
    int onRevertive(revertiveEvent& event) override;
    orva_string onParentMessage(parentEvent& event) override;
    void onTimer(int32_t timer) override;
    void onMessage7(int& data) override;
    void onMessage6(messageEvent& event) override;

    // What onParentMessage answers; "" (no reply) until set.
    void setParentReply(const std::string& reply) { parentReply_ = reply; }
    void enableAlarmActions() { alarmActionsEnabled = true; }
    void unregisterOnDestroy(int device) { teardownDevice_ = device; }

    std::vector<Button> buttons;
    std::vector<Revertive> revertives;
    std::vector<Parent> parents;
    std::vector<int32_t> timers;
    std::vector<int> messages7;
    std::vector<intptr_t> messages6;

private:
    std::string parentReply_;
    std::optional<int> teardownDevice_;
};

std::ostream& operator<<(std::ostream& out, const TestPanel::Button& button);
std::ostream& operator<<(std::ostream& out, const TestPanel::Revertive& revertive);
std::ostream& operator<<(std::ostream& out, const TestPanel::Parent& parent);
