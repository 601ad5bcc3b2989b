// The command builders: every text a panel sends to act on screens and devices.
#include "framework/internal/command_text.h"
#include "framework/internal/host_link.h"
#include "framework/internal/numeric_command.h"
#include "framework/orva_script_helper.h"
#include "hostlib/orva_debug_output.h"

using orva::detail::commandText;
using orva::detail::fieldPiece;
using orva::detail::numericCommand;
using orva::detail::plainPiece;
using orva::detail::quotedPiece;
using orva::detail::sendToHost;

namespace {
constexpr std::size_t longestInfoWriteWithoutWarning = 256;

void send(orva_client_callback* host, const numericCommand& command) { sendToHost(host, command.text()); }

// The panel commands report true without a host, else whether the host answered non-zero.
bool sendPanelCommand(orva_client_callback* host, const commandText& text) {
    return host == nullptr || sendToHost(host, text.c_str()) != 0;
}

// "CE" and "CD" differ only in their letters.
void sendControlCommand(orva_client_callback* host, std::string_view letters, std::string_view panel,
                        std::string_view control) {
    commandText text;
    text.append(plainPiece{letters}, plainPiece{" "}, quotedPiece{panel}, plainPiece{" "}, quotedPiece{control});
    sendToHost(host, text.c_str());
}

// "PI" and "PS" differ only in their letters.
bool sendPanelFileCommand(orva_client_callback* host, std::string_view letters, std::string_view panelPath,
                          std::string_view panel, std::string_view file, std::string_view extra) {
    commandText text;
    text.text(letters).text(" ").quoted(panel).text(" '");
    if (!panelPath.empty()) {
        text.field(panelPath).text("/");
    }
    text.field(file).text("'");
    if (!extra.empty()) {
        text.text(" ").quoted(extra);
    }
    return sendPanelCommand(host, text);
}
}  // namespace

void orva_script_helper::routerRegister(int device, int first, int last, bool add) {
    send(host, numericCommand("RR", {device, first, last}, add));
}

void orva_script_helper::routerPoll(int device, int first, int last) {
    send(host, numericCommand("RP", {device, first, last}));
}

void orva_script_helper::routerUnregister(int device) { send(host, numericCommand("RU", {device})); }

void orva_script_helper::infoRegister(int device, int first, int last, bool add) {
    send(host, numericCommand("IR", {device, first, last}, add));
}

void orva_script_helper::infoPoll(int device, int first, int last) {
    send(host, numericCommand("IP", {device, first, last}));
}

void orva_script_helper::infoUnregister(int device) { send(host, numericCommand("IU", {device})); }

void orva_script_helper::infoWrite(int device, const orva_string& value, int index, bool flag) {
    infoWriteView(device, value.view(), index, flag);
}

void orva_script_helper::infoWriteView(int device, std::string_view value, int index, bool flag) {
    if (value.size() > longestInfoWriteWithoutWarning) {
        OutputDebugStringA("The IW string is too long (max 256 chars)\n");
    }
    // The value is copied as it is: a placeholder inside it reaches the host unchanged.
    commandText text;
    text.text("IW ").number(device).text(" ").quoted(value).text(" ").number(index).text(flag ? " 1" : " 0");
    sendToHost(host, text.c_str());
}

void orva_script_helper::gpiRegister(int device, int first, int last, bool add) {
    send(host, numericCommand("GR", {device, first, last}, add));
}

void orva_script_helper::gpiPoll(int device, int first, int last) {
    send(host, numericCommand("GP", {device, first, last}));
}

void orva_script_helper::gpiUnregister(int device) { send(host, numericCommand("GU", {device})); }

void orva_script_helper::gpiSet(int device, bool state, int index, bool flag) {
    send(host, numericCommand("GS", {device, index, state ? 1 : 0, flag ? 1 : 0}));
}

void orva_script_helper::timerStart(int timer, int periodMs) {
    if (periodMs == 0) {
        timerStop(timer);
        return;
    }
    send(host, numericCommand("ET", {timer, periodMs}));
}

void orva_script_helper::timerStop(int timer) { send(host, numericCommand("ET", {timer})); }

void orva_script_helper::controlEnable(const orva_string& panel, const orva_string& control) {
    controlEnableView(panel.view(), control.view());
}

void orva_script_helper::controlEnableView(std::string_view panel, std::string_view control) {
    sendControlCommand(host, "CE", panel, control);
}

void orva_script_helper::controlDisable(const orva_string& panel, const orva_string& control) {
    controlDisableView(panel.view(), control.view());
}

void orva_script_helper::controlDisableView(std::string_view panel, std::string_view control) {
    sendControlCommand(host, "CD", panel, control);
}

void orva_script_helper::textPut(const orva_string& property, const orva_string& value, const orva_string& panel,
                                 const orva_string& control) {
    textPutView(property.view(), value.view(), panel.view(), control.view());
}

void orva_script_helper::textPutView(std::string_view property, std::string_view value, std::string_view panel,
                                     std::string_view control) {
    // "property=value" is one field.
    commandText text;
    text.append(plainPiece{"TP '"}, fieldPiece{property}, plainPiece{"="}, fieldPiece{value}, plainPiece{"' "},
                quotedPiece{panel}, plainPiece{" "}, quotedPiece{control});
    sendToHost(host, text.c_str());
}

bool orva_script_helper::panelInit(const orva_string& panel, const orva_string& file, const orva_string& extra) {
    return panelInitView(panel.view(), file.view(), extra.view());
}

bool orva_script_helper::panelInitView(std::string_view panel, std::string_view file, std::string_view extra) {
    return sendPanelFileCommand(host, "PI", panelPath.view(), panel, file, extra);
}

bool orva_script_helper::panelShow(const orva_string& panel, const orva_string& file, const orva_string& extra) {
    return panelShowView(panel.view(), file.view(), extra.view());
}

bool orva_script_helper::panelShowView(std::string_view panel, std::string_view file, std::string_view extra) {
    return sendPanelFileCommand(host, "PS", panelPath.view(), panel, file, extra);
}

bool orva_script_helper::panelRemove(const orva_string& panel) { return panelRemoveView(panel.view()); }

bool orva_script_helper::panelRemoveView(std::string_view panel) {
    commandText text;
    text.text("PR ").quoted(panel);
    return sendPanelCommand(host, text);
}
