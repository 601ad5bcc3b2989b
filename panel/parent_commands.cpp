// The parent panel's key/value protocol: "myParam", "instance", "return", "_events" and
// "_commands".
#include "hostlib/orva_stringlist.h"
#include "panel/studio_panel.h"

namespace {

// A reply of one line, joined as a list so that further lines go on new lines.
orva_string oneLineReply(const orva_string& line) {
    orva_stringlist lines;
    lines << line;
    return lines.toString('\n');
}

}  // namespace

// The first matching key decides. Both forms of "return" answer "myParam=<value>" (just
// "myParam=" while it is empty, which still reaches the parent); the setters and unknown
// keys answer nothing. Values are kept as they come, an empty one included.
orva_string StudioPanel::onParentMessage(parentEvent& event) {
    const orva_string key = event.key();
    const orva_string value = event.value();
    if (key == "return") {
        if (value == "all") {
            return oneLineReply(orva_string("myParam=%1").arg(myParam));
        }
        if (value == "myParam") {
            return orva_string("%1=%2").arg(value).arg(myParam);
        }
        return orva_string();
    }
    if (key == "instance") {
        instance = value;
    } else if (key == "myParam") {
        myParam = value;
    } else if (key == "_events") {
        return oneLineReply("notify=*");
    } else if (key == "_commands") {
        return oneLineReply("myParam=[value]");
    }
    return orva_string();
}
