/*
 * Turns each command, event or message into one stamped line on the stream, flushed at once.
 * Printing first ends a prompt left open, tracked by promptOpen_, so that output starts on a fresh
 * line.
 */
#include "host/traffic_log.h"

#include <cstdio>

void TrafficLog::line(std::string_view direction, std::string_view text, bool always) {
    // Tested before closePrompt(), so that a suppressed line leaves an open prompt untouched.
    if (quiet_ && !always) {
        return;
    }
    closePrompt();
    const std::string time = secondsText(clock_.now());
    // Right-aligned in eight columns: "   0.800 ".
    out_ << std::string(time.size() < 8 ? 8 - time.size() : 0, ' ') << time << ' ' << direction;
    // A line feed inside a text (a component may send one) is shown, so that every
    // command and event stays on one line.
    for (const char c : text) {
        if (c == '\n') {
            out_ << "\\n";
        } else if (c == '\r') {
            out_ << "\\r";
        } else {
            out_ << c;
        }
    }
    out_ << '\n';
    out_.flush();
}

void TrafficLog::show(std::string_view text) {
    closePrompt();
    out_ << text;
    if (!text.empty() && text.back() != '\n') {
        out_ << '\n';
    }
    out_.flush();
}

void TrafficLog::prompt(std::string_view text) {
    closePrompt();
    out_ << text;
    out_.flush();
    promptOpen_ = true;
}

void TrafficLog::closePrompt() {
    if (promptOpen_) {
        out_ << '\n';
        promptOpen_ = false;
    }
}

// Backslashes are escaped too, which keeps a real line feed (\n) distinct from a backslash
// followed by the letter n (\\n).
std::string TrafficLog::quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}
