// The command builders: every text a panel sends to act on screens and devices.
#include "framework/internal/host_link.h"
#include "framework/internal/numeric_command.h"
#include "framework/internal/text_field.h"
#include "framework/orva_script_helper.h"
#include "hostlib/orva_debug_output.h"

using orva::detail::numericCommand;
using orva::detail::sendToHost;
using orva::detail::textField;

namespace {
constexpr int longestInfoWriteWithoutWarning = 256;

void send(orva_client_callback* host, const numericCommand& command) { sendToHost(host, command.text()); }

// "'text'" with the text as a quoted field.
orva_string quoted(const orva_string& text) { return "'" + textField(text) + "'"; }

// The panel commands report true without a host, else whether the host answered non-zero.
bool sendPanelCommand(orva_client_callback* host, const orva_string& text) {
    return host == nullptr || sendToHost(host, text) != 0;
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
    if (value.length() > longestInfoWriteWithoutWarning) {
        OutputDebugStringA("The IW string is too long (max 256 chars)\n");
    }
    // Head and tail are filled before the value joins them, so placeholders inside the
    // value reach the host unchanged.
    const orva_string tail = orva_string("' %1 %2").arg(index).arg(flag ? 1 : 0);
    const orva_string head = orva_string("IW %1 '").arg(device);
    sendToHost(host, head + textField(value) + tail);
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
    sendToHost(host, "CE " + quoted(panel) + " " + quoted(control));
}

void orva_script_helper::controlDisable(const orva_string& panel, const orva_string& control) {
    sendToHost(host, "CD " + quoted(panel) + " " + quoted(control));
}

void orva_script_helper::textPut(const orva_string& property, const orva_string& value,
                                 const orva_string& panel, const orva_string& control) {
    sendToHost(host, "TP " + quoted(property + "=" + value) + " " + quoted(panel) + " " + quoted(control));
}

namespace {
// "PI" and "PS" differ only in their letters.
orva_string panelFileCommand(const char* letters, const orva_string& panelPath, const orva_string& panel,
                             const orva_string& file, const orva_string& extra) {
    const orva_string filePart = panelPath.isEmpty() ? file : panelPath + "/" + file;
    orva_string text = orva_string(letters) + " " + quoted(panel) + " " + quoted(filePart);
    if (!extra.isEmpty()) {
        text += " " + quoted(extra);
    }
    return text;
}
}  // namespace

bool orva_script_helper::panelInit(const orva_string& panel, const orva_string& file, const orva_string& extra) {
    return sendPanelCommand(host, panelFileCommand("PI", panelPath, panel, file, extra));
}

bool orva_script_helper::panelShow(const orva_string& panel, const orva_string& file, const orva_string& extra) {
    return sendPanelCommand(host, panelFileCommand("PS", panelPath, panel, file, extra));
}

bool orva_script_helper::panelRemove(const orva_string& panel) {
    return sendPanelCommand(host, "PR " + quoted(panel));
}
