// The parent panel's key/value protocol: "myParam", "instance", "return", "_events" and
// "_commands".
#include <string_view>

#include "panel/studio_panel.h"

namespace {
// A function of its own, so that the reply is built in the caller's result (with one
// named result the copy is left out; onParentMessage returns others as well).
orva_string myParamReply(const orva_string& myParam) {
    orva_string reply("myParam=");
    reply += myParam;
    return reply;
}
}  // namespace

// The first matching key decides. Both forms of "return" answer "myParam=<value>" (just
// "myParam=" while it is empty, which still reaches the parent); the setters and unknown
// keys answer nothing. Values are kept as they come, an empty one included. Every reply
// is one line, so it needs no line feed.
orva_string StudioPanel::onParentMessage(parentEvent& event) {
    const std::string_view key = event.keyView();
    const std::string_view value = event.valueView();
    if (key == "return") {
        if (value == "all" || value == "myParam") {
            return myParamReply(myParam);
        }
        return orva_string();
    }
    if (key == "instance") {
        instance = event.value();
    } else if (key == "myParam") {
        myParam = event.value();
    } else if (key == "_events") {
        return "notify=*";
    } else if (key == "_commands") {
        return "myParam=[value]";
    }
    return orva_string();
}
