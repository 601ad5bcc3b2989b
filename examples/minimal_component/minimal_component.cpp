// A minimal panel component on the installed framework: one panel with one button and
// one status text, one device slot followed through its revertives, one timer.
//
// Start-up prepares and shows panel 1 from Minimal.orva_ui, looks up the device
// instance "StC TX State" and registers for its slot. Pressing "Go" writes "1" to the
// slot and starts timer 1 (500 ms); each revertive of the slot is shown on "Status";
// timer 1 stops itself and writes "0" back. Destruction unregisters; the framework then
// sends "AS".
#include <framework/orva_script_helper.h>

namespace {

class MinimalPanel final : public orva_script_helper {
public:
    MinimalPanel(orva_client_callback* host, const char* path) : orva_script_helper(host, path) {
        panelInit("1", "Minimal.orva_ui", "");
        panelShow("1", "Minimal.orva_ui", "");
        getDevice("StC TX State", &device_, &slot_);
        if (device_ != 0) {
            infoRegister(device_, slot_, slot_, false);
            infoPoll(device_, slot_, slot_);
        }
    }

    ~MinimalPanel() override {
        if (device_ != 0) {
            infoUnregister(device_);
        }
    }

    void onButton(buttonEvent& event) override {
        if (event.panel() == "1" && event.id() == "Go" && device_ != 0) {
            infoWrite(device_, "1", slot_, true);
            timerStart(timer_, 500);
        }
    }

    int onRevertive(revertiveEvent& event) override {
        if (event.device() == device_ && event.index() == slot_) {
            textPut("text", event.text(), "1", "Status");
        }
        return 0;
    }

    orva_string onParentMessage(parentEvent& /*event*/) override { return orva_string(); }

    void onTimer(int32_t timer) override {
        if (timer == timer_) {
            timerStop(timer_);
            infoWrite(device_, "0", slot_, true);
        }
    }

private:
    static constexpr int timer_ = 1;
    int device_ = 0;
    int slot_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) orva_client_callback* load_orva_client_script(
    orva_client_callback* host, const char* path) {
    return new MinimalPanel(host, path);
}
