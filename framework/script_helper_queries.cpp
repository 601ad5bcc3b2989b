// The queries, whose replies the host owns and gets back before each query returns,
// and the debug-output diagnostic.
#include <string_view>

#include "framework/decode_orva_string.h"
#include "framework/internal/command_text.h"
#include "framework/internal/host_link.h"
#include "framework/orva_script_helper.h"
#include "hostlib/orva_debug_output.h"

using orva::detail::commandText;
using orva::detail::hostReply;

namespace {
// The number an "SD" reply token begins with: white space of any kind is skipped (only
// the space separates tokens, so one may begin with a line feed), then a sign and digits
// as toInt reads them.
// "\n12" gives 12, "12abc" gives 12, "abc" and "" give 0.
int leadingNumber(const char* token) {
    const std::string_view whiteSpace = " \t\n\v\f\r";
    while (*token != 0 && whiteSpace.find(*token) != std::string_view::npos) {
        ++token;
    }
    return orva_string::toInt(token);
}
}  // namespace

bool orva_script_helper::getDevice(const orva_string& instance, int* device, int* index) {
    if (device != nullptr) {
        *device = 0;
    }
    if (index != nullptr) {
        *index = 0;
    }
    if (host == nullptr) {
        return false;
    }
    commandText query;
    query.text("SD ").quoted(instance.view());
    hostReply reply(host, query.c_str());
    if (reply.text() == nullptr) {
        return false;
    }
    const decodeORVAString tokens(reply.text(), '\'');
    if (device != nullptr) {
        *device = leadingNumber(tokens.tokens[0]);
    }
    if (index != nullptr) {
        *index = leadingNumber(tokens.tokens[1]);
    }
    return true;
}

orva_stringlist orva_script_helper::findControls(const orva_string& panel, const orva_string& filter) {
    if (host == nullptr) {
        return orva_stringlist();
    }
    // Copied as they are, so a "%2" inside the panel text stays as it is.
    commandText query;
    query.text("XI ").quoted(panel.view()).text(" ").quoted(filter.view());
    const hostReply reply(host, query.c_str());
    if (reply.text() == nullptr) {
        return orva_stringlist();
    }
    return orva_stringlist(orva_string(reply.text()), ',');
}

void orva_script_helper::textGet(const orva_string& property, const orva_string& panel, const orva_string& control,
                                 orva_string& value) {
    value = "";
    if (host == nullptr) {
        return;
    }
    commandText query;
    query.text("TG ").quoted(panel.view()).text(" ").quoted(control.view()).text(" ").quoted(property.view());
    hostReply reply(host, query.c_str());
    if (reply.text() == nullptr) {
        return;
    }
    const orva_string answer(reply.text());
    reply.release();

    if (property == "all") {
        value = answer;
        return;
    }
    orva_string name;
    orva_string rest;
    answer.split('=', name, rest);
    if (name == property) {
        value = rest;
        return;
    }
    debugPrint(
        "textGet: value returned \"%1\" was not the value requested \"%2\" (value returned was \"%3\" from "
        "control \"%4\", on panel \"%5\")",
        name, property, answer, control, panel, "", "", "", "");
}

void orva_script_helper::debugPrint(const orva_string& format, const orva_string& a1, const orva_string& a2,
                                    const orva_string& a3, const orva_string& a4, const orva_string& a5,
                                    const orva_string& a6, const orva_string& a7, const orva_string& a8,
                                    const orva_string& a9) {
    const orva_string values[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9};
    OutputDebugStringA(format.multiArg(values, 9));
}
