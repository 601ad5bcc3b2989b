// FloorPanel: the floor the panel's events are measured against. The same state
// machine as StudioPanel for the events the benchmarks send and for start-up and
// teardown, written by hand on the component interface: each command is formatted into
// a buffer on the stack (by Format: SnprintfFormat or ToCharsFormat) and sent with one
// call, a parent reply is the one allocation, and the configuration is read with
// pugixml directly. The benchmarks check that it sends the same traffic as the panel.
//
// Left out, since no benchmark sends them: the transmission buttons, "Reload", and the
// panel's answers to malformed input (texts are taken to fit floorBufferSize).
//
// `host` (may be null) must outlive the panel. One thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <pugixml.hpp>

#include "bench/internal/floor_formats.h"
#include "interface/orva_interface.h"

namespace orva::bench {

template <class Format>
class FloorPanel final : public orva_client_callback {
public:
    FloorPanel(orva_client_callback* host, const char* path) : host_(host) {
        std::strncpy(path_, path == nullptr ? "" : path, sizeof path_ - 1);
        FloorBuffer out;
        send(Format::panelFile(out, "PI", menuPanel, path_, "Home_Menu.orva_ui"));
        for (int page = 1; page <= 4; ++page) {
            send(Format::panelFile(out, "PI", page, path_, pageFile(page)));
        }
        send(Format::textPutNumbered(out, "statesheet", "ZRSourceSelected", menuPanel, "Page_", 1));
        currentPage_ = 1;
        writeWorkstationTitle();
        getDevice("SD 'StC TX State'", txDevice_, txIndex_);
        int unused = 0;
        getDevice("SD 'StC UMD Driver'", umdDevice_, unused);
        getDevice("SD 'StC Studio Out'", studioOutDevice_, studioOutIndex_);
        for (const char* control :
             {"StA_HL_Off", "StA_HL_On", "StA_FL_Off", "StA_FL_On", "StA_HL_Stat", "StA_FL_Stat"}) {
            send(Format::control(out, "CD", 3, control));
        }
        getDevice("SD 'Studio C Floor House Lights'", lightsDevice_, unused);
        loadGallery();
        send(Format::control(out, "CD", 4, "Confirm"));
        send(Format::control(out, "CD", 4, "ClearSelection"));
        send(Format::panelFile(out, "PS", menuPanel, path_, "Home_Menu.orva_ui"));
        send(Format::panelFile(out, "PS", 1, path_, pageFile(1)));
        if (txDevice_ != 0 && txIndex_ != 0) {
            send(Format::numbers(out, "IR", {txDevice_, txIndex_, txIndex_}));
        }
        if (lightsDevice_ != 0) {
            send(Format::numbers(out, "GR", {lightsDevice_, 13, 20}));
            send(Format::numbers(out, "GR", {lightsDevice_, 39, 41}, true));
        }
        if (studioOutDevice_ != 0) {
            send(Format::numbers(out, "RR", {studioOutDevice_, studioOutIndex_, studioOutIndex_}));
        }
        if (txDevice_ != 0 && txIndex_ != 0) {
            send(Format::numbers(out, "IP", {txDevice_, txIndex_, txIndex_}));
        }
        if (lightsDevice_ != 0) {
            send(Format::numbers(out, "GP", {lightsDevice_, 13, 41}));
        }
        if (studioOutDevice_ != 0) {
            send(Format::numbers(out, "RP", {studioOutDevice_, studioOutIndex_, studioOutIndex_}));
        }
        send(Format::control(out, "CD", 2, "Bars"));
        send(Format::control(out, "CD", 2, "Tone"));
    }

    ~FloorPanel() override {
        FloorBuffer out;
        if (txDevice_ != 0) {
            send(Format::numbers(out, "IU", {txDevice_}));
        }
        if (lightsDevice_ != 0) {
            send(Format::numbers(out, "GU", {lightsDevice_}));
        }
        if (studioOutDevice_ != 0) {
            send(Format::numbers(out, "RU", {studioOutDevice_}));
        }
        send("AS");
    }

    intptr_t notify(intptr_t data, int32_t type) override {
        switch (type) {
        case orva_revertive:
            onRevertive(*reinterpret_cast<const orva_revertive_record*>(data));
            return 0;
        case orva_button:
            onButton(*reinterpret_cast<const orva_button_record*>(data));
            return 0;
        case orva_parent:
            return onParent(reinterpret_cast<const char*>(data));
        case orva_timer:
            onTimer(static_cast<int>(data));
            return 0;
        case orva_release:
            ::operator delete(reinterpret_cast<void*>(data));
            return 0;
        default:
            return 0;
        }
    }

private:
    static constexpr int menuPanel = 20;

    struct Circuit {
        int output;
        int input;  // 0: no status
        const char* lamp;
        const char* zeroColour;
    };
    static constexpr Circuit circuits[] = {
        {13, 39, "StC_HL_Stat", "black"}, {14, 40, "StC_FL_Stat", "red"}, {18, 41, "StC_Mini_Stat", "black"},
        {16, 0, nullptr, nullptr},        {17, 0, nullptr, nullptr},
    };
    struct CheckedSwitch {
        const char* button;
        int circuit;
        int target;
        int timer;
    };
    static constexpr CheckedSwitch checkedSwitches[] = {
        {"StC_HL_Off", 0, 0, 1}, {"StC_HL_On", 0, 1, 2},    {"StC_FL_Off", 1, 0, 3},
        {"StC_FL_On", 1, 1, 4},  {"StCMS_HL_Off", 2, 0, 5}, {"StCMS_HL_On", 2, 1, 6},
    };
    struct Toggle {
        const char* button;
        int first;
        int second;
    };
    static constexpr Toggle toggles[] = {{"StC_GHL_Stack", 3, 3}, {"StC_GHL_Apps", 4, 4}, {"StC_GHL_Both", 3, 4}};

    static const char* pageFile(int page) {
        static const char* const files[] = {nullptr, "Home_Page.orva_ui", "TX_Control.orva_ui", "HouseLights.orva_ui",
                                            "Multiviewer.orva_ui"};
        return page >= 1 && page <= 4 ? files[page] : nullptr;
    }

    void send(const char* text) {
        if (host_ != nullptr) {
            host_->notify(reinterpret_cast<intptr_t>(text), orva_command);
        }
    }

    void getDevice(const char* query, int& device, int& index) {
        device = 0;
        index = 0;
        if (host_ == nullptr) {
            return;
        }
        const intptr_t reply = host_->notify(reinterpret_cast<intptr_t>(query), orva_command);
        if (reply == 0) {
            return;
        }
        char* end = nullptr;
        device = static_cast<int>(std::strtol(reinterpret_cast<const char*>(reply), &end, 10));
        index = static_cast<int>(std::strtol(end, nullptr, 10));
        host_->notify(reply, orva_release);
    }

    static std::string configFile(const char* name) {
        const char* folder = std::getenv("ORVA_CONFIG_DIR");
        return std::string(folder == nullptr || *folder == 0 ? "config" : folder) + "/" + name;
    }

    void writeWorkstationTitle() {
        const char* variable = std::getenv("CC_WORKSTATION");
        const int workstation = variable == nullptr ? 0 : std::atoi(variable);
        pugi::xml_document document;
        const char* name = "";
        char id[16];
        std::snprintf(id, sizeof id, "%d", workstation);
        if (document.load_file(configFile("workstations.xml").c_str())) {
            name = document.document_element().find_child_by_attribute("id", id).attribute("name").value();
        }
        FloorBuffer title;
        FloorBuffer field;
        (ToCharsFormat::Writer(title) << "Workstation " << workstation << " - " << quoteRule(field, name)).done();
        FloorBuffer out;
        send(Format::textPut(out, "text", title, 1, "WS_ID"));
    }

    void loadGallery() {
        pugi::xml_document document;
        if (!document.load_file(configFile("stc_mv_layout.xml").c_str())) {
            return;
        }
        const pugi::xml_node gallery = document.document_element().find_child_by_attribute("id", "gallery");
        int layout = 1;
        FloorBuffer out;
        FloorBuffer field;
        for (pugi::xml_node child = gallery.first_child(); child && layout <= 20; child = child.next_sibling()) {
            layoutAddress_[layout] = std::atoi(child.attribute("addr").value());
            const char* name = child.attribute("name").value();
            const bool named = *name != 0;
            send(Format::textPutNumbered(out, "text", named ? quoteRule(field, name) : "- - -", 4, "Layout_", layout));
            send(Format::controlNumbered(out, named ? "CE" : "CD", 4, "Layout_", layout));
            ++layout;
        }
    }

    void onButton(const orva_button_record& record) {
        const char* panel = record.panelId == nullptr ? "" : record.panelId;
        const char* control = record.controlId == nullptr ? "" : record.controlId;
        if (std::strcmp(panel, "20") == 0) {
            menuButton(control);
        } else if (std::strcmp(panel, "3") == 0) {
            lightsButton(control);
        } else if (std::strcmp(panel, "4") == 0) {
            multiviewerButton(control);
        }
    }

    void menuButton(const char* control) {
        if (std::strncmp(control, "Page_", 5) != 0) {
            return;
        }
        const int page = std::atoi(control + 5);
        if (page == currentPage_) {
            return;
        }
        FloorBuffer out;
        send(Format::panelRemove(out, currentPage_));
        send(Format::textPutNumbered(out, "statesheet", "ZRSourceDeselected", menuPanel, "Page_", currentPage_));
        if (const char* file = pageFile(page)) {
            send(Format::panelFile(out, "PS", page, path_, file));
        }
        currentPage_ = page;
        send(Format::textPutNumbered(out, "statesheet", "ZRSourceSelected", menuPanel, "Page_", page));
    }

    void multiviewerButton(const char* control) {
        FloorBuffer out;
        if (std::strncmp(control, "Layout_", 7) == 0) {
            const int layout = std::atoi(control + 7);
            if (layout < 0 || layout > 20) {
                return;
            }
            if (layoutSelected_) {
                send(Format::textPutNumbered(out, "statesheet", "ZRSourceDeselected", 4, "Layout_", selectedLayout_));
            }
            selectedLayout_ = layout;
            send(Format::textPutNumbered(out, "statesheet", "ZRSourceSelected", 4, "Layout_", layout));
            layoutSelected_ = true;
            send(Format::control(out, "CE", 4, "ClearSelection"));
            send(Format::control(out, "CE", 4, "Confirm"));
        } else if (std::strcmp(control, "ClearSelection") == 0) {
            if (layoutSelected_) {
                dropLayoutPick();
            }
        } else if (std::strcmp(control, "Confirm") == 0) {
            if (layoutSelected_) {
                pendingTrigger_ = layoutAddress_[selectedLayout_] + 1000;
                send(Format::infoWrite(out, umdDevice_, "1", pendingTrigger_));
                dropLayoutPick();
                send(Format::numbers(out, "ET", {7, 500}));
            }
        }
    }

    void dropLayoutPick() {
        FloorBuffer out;
        send(Format::textPutNumbered(out, "statesheet", "ZRSourceDeselected", 4, "Layout_", selectedLayout_));
        layoutSelected_ = false;
        selectedLayout_ = 0;
        send(Format::control(out, "CD", 4, "ClearSelection"));
        send(Format::control(out, "CD", 4, "Confirm"));
    }

    void switchCircuit(int circuit, bool fromPress) {
        int& output = outputs_[circuit];
        output = (fromPress ? output <= 0 : output == 0) ? 1 : 0;
        FloorBuffer out;
        send(Format::numbers(out, "GS", {lightsDevice_, circuits[circuit].output, output != 0 ? 1 : 0, 1}));
    }

    void lightsButton(const char* control) {
        for (const CheckedSwitch& button : checkedSwitches) {
            if (std::strcmp(control, button.button) == 0) {
                if (statuses_[button.circuit] == button.target) {
                    return;
                }
                switchCircuit(button.circuit, true);
                FloorBuffer out;
                send(Format::numbers(out, "ET", {button.timer, 800}));
                return;
            }
        }
        for (const Toggle& toggle : toggles) {
            if (std::strcmp(control, toggle.button) == 0) {
                switchCircuit(toggle.first, true);
                if (toggle.second != toggle.first) {
                    switchCircuit(toggle.second, true);
                }
                return;
            }
        }
    }

    void onRevertive(const orva_revertive_record& record) {
        FloorBuffer out;
        if (record.device == txDevice_ && record.index == txIndex_) {
            txState_ = std::atoi(orva_revertive_text(&record));
        } else if (record.device == lightsDevice_) {
            for (int i = 0; i < 5; ++i) {
                if (record.index == circuits[i].output) {
                    outputs_[i] = record.state;
                    return;
                }
                if (circuits[i].input != 0 && record.index == circuits[i].input) {
                    statuses_[i] = record.state;
                    send(Format::textPut(out, "colour.background", record.state != 0 ? "white" : circuits[i].zeroColour,
                                         3, circuits[i].lamp));
                    return;
                }
            }
        } else if (record.device == studioOutDevice_) {
            FloorBuffer field;
            send(Format::textPut(out, "text", quoteRule(field, orva_revertive_text(&record)), 2, "Video_to_Line"));
        }
    }

    void onTimer(int timer) {
        FloorBuffer out;
        for (const CheckedSwitch& check : checkedSwitches) {
            if (timer == check.timer) {
                send(Format::numbers(out, "ET", {timer}));
                if (statuses_[check.circuit] != check.target) {
                    switchCircuit(check.circuit, false);
                }
                return;
            }
        }
        send(Format::numbers(out, "ET", {timer}));
        if (timer == 7 && pendingTrigger_ != 0) {
            send(Format::infoWrite(out, umdDevice_, "0", pendingTrigger_));
        }
    }

    intptr_t onParent(const char* text) {
        if (text == nullptr) {
            return 0;
        }
        // The component's grammar, key.part.part=value: the key ends at the first "." or
        // "=", and an "=" after the 32nd "." is no value.
        const char* equals = std::strchr(text, '=');
        const char* partsEnd = equals == nullptr ? text + std::strlen(text) : equals;
        const char* dot = static_cast<const char*>(std::memchr(text, '.', static_cast<std::size_t>(partsEnd - text)));
        const std::size_t keyLength = static_cast<std::size_t>((dot == nullptr ? partsEnd : dot) - text);
        if (dot != nullptr && equals != nullptr && std::count(dot, partsEnd, '.') >= orva_max_parts) {
            equals = nullptr;
        }
        const char* value = equals == nullptr ? "" : equals + 1;
        if (keyLength == 7 && std::strncmp(text, "myParam", 7) == 0) {
            std::strncpy(myParam_, value, sizeof myParam_ - 1);
            return 0;
        }
        if (keyLength != 6 || std::strncmp(text, "return", 6) != 0 ||
            (std::strcmp(value, "all") != 0 && std::strcmp(value, "myParam") != 0)) {
            return 0;
        }
        const std::size_t length = std::strlen(myParam_);
        char* reply = static_cast<char*>(::operator new(sizeof "myParam=" - 1 + length + 1));
        std::memcpy(reply, "myParam=", sizeof "myParam=" - 1);
        std::memcpy(reply + sizeof "myParam=" - 1, myParam_, length + 1);
        return reinterpret_cast<intptr_t>(reply);
    }

    orva_client_callback* host_;
    char path_[128] = {};
    char myParam_[128] = {};
    int currentPage_ = 0;
    int layoutAddress_[21] = {};
    int txState_ = 0;
    int txDevice_ = 0;
    int txIndex_ = 0;
    int studioOutDevice_ = 0;
    int studioOutIndex_ = 0;
    int lightsDevice_ = 0;
    int umdDevice_ = 0;
    int outputs_[5] = {};
    int statuses_[5] = {};
    int selectedLayout_ = 0;
    int pendingTrigger_ = 0;
    bool layoutSelected_ = false;
};

}  // namespace orva::bench
