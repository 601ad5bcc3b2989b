#include "host/text_trace.h"

#include <charconv>
#include <cstring>

#include "host/clock.h"
#include "host/overloaded.h"

namespace orva::host {

namespace {

using orva::Overloaded;

constexpr std::string_view toHost = "comp>host ";
constexpr std::string_view toComponent = "host>comp ";

void appendNumber(std::string& text, int number) {
    char digits[12];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// A text in double quotes, with its quotes, backslashes and line feeds escaped.
void appendQuoted(std::string& text, std::string_view quoted) {
    text += '"';
    // Runs without anything to escape go in whole.
    for (std::size_t at = 0; at < quoted.size();) {
        std::size_t special = at;
        while (special < quoted.size() && quoted[special] != '\n' && quoted[special] != '"' &&
               quoted[special] != '\\') {
            ++special;
        }
        text.append(quoted.data() + at, special - at);
        if (special < quoted.size()) {
            text += quoted[special] == '\n' ? "\\n" : quoted[special] == '"' ? "\\\"" : "\\\\";
        }
        at = special + 1;
    }
    text += '"';
}

void appendReply(std::string& text, const std::optional<std::string_view>& reply) {
    if (reply) {
        appendQuoted(text, *reply);
    } else {
        text += "none";
    }
}

// What a line of the event says before its text: its kind and direction; nothing for
// what the trace leaves out (panel and device changes).
struct Head {
    std::string_view kind;
    std::string_view direction;
};

std::optional<Head> headOf(const ObservedEvent& event) {
    return std::visit(Overloaded{
                          [](const ComponentCommand& command) -> std::optional<Head> {
                              return Head{command.query ? "query" : "command", toHost};
                          },
                          [](const RevertiveSent&) -> std::optional<Head> {
                              return Head{"revertive", toComponent};
                          },
                          [](const TimerSent&) -> std::optional<Head> {
                              return Head{"timer", toComponent};
                          },
                          [](const ButtonSent&) -> std::optional<Head> {
                              return Head{"button", toComponent};
                          },
                          [](const ParentSent&) -> std::optional<Head> {
                              return Head{"parent", toComponent};
                          },
                          [](const DestroySent&) -> std::optional<Head> {
                              return Head{"destroy", toComponent};
                          },
                          [](const Diagnostic&) -> std::optional<Head> {
                              return Head{"diagnostic", "host: "};
                          },
                          [](const DebugOutput&) -> std::optional<Head> {
                              return Head{"debug", "debug "};
                          },
                          [](const auto&) -> std::optional<Head> { return std::nullopt; },
                      },
                      event);
}

// The text of an event's line appended to `text` (nothing for an event headOf() leaves
// out): the one statement of each line's form, for the trace and for traceEntry().
void appendText(const ObservedEvent& event, std::string& text) {
    std::visit(Overloaded{
                   [&](const ComponentCommand& command) {
                       text += command.text;
                       if (command.query) {
                           text += " -> ";
                           appendReply(text, command.reply);
                       }
                   },
                   [&](const RevertiveSent& sent) {
                       const Revertive& revertive = sent.revertive;
                       text += "revertive ";
                       appendNumber(text, revertive.device);
                       text += ' ';
                       appendNumber(text, revertive.index);
                       text += " state=";
                       appendNumber(text, revertive.state);
                       text += " text=";
                       appendQuoted(text, revertive.text);
                   },
                   [&](const TimerSent& sent) {
                       text += "timer ";
                       appendNumber(text, sent.timer);
                   },
                   [&](const ButtonSent& sent) {
                       text += "button ";
                       text += sent.panel;
                       text += ' ';
                       text += sent.control;
                       if (!sent.key.empty()) {
                           text += ' ';
                           text += sent.key;
                           text += '=';
                           text += sent.value;
                       }
                   },
                   [&](const ParentSent& sent) {
                       text += "parent ";
                       appendQuoted(text, sent.text);
                       text += " -> ";
                       appendReply(text, sent.reply);
                   },
                   [&](const DestroySent&) { text += "destroy"; },
                   [&](const Diagnostic& diagnostic) { text += diagnostic.text; },
                   [&](const DebugOutput& debug) { text += debug.line; },
                   [](const auto&) {},
               },
               event);
}

}  // namespace

std::optional<TraceEntry> traceEntry(const ObservedEvent& event) {
    const std::optional<Head> head = headOf(event);
    if (!head) {
        return std::nullopt;
    }
    std::string text;
    appendText(event, text);
    return TraceEntry{head->kind, head->direction, std::move(text)};
}

void TextTrace::observe(const Observation& observation) {
    const std::optional<Head> head = headOf(observation.event);
    if (!head) {
        return;
    }
    const std::size_t from = begin(observation.time, head->direction);
    appendText(observation.event, lines_);
    finish(from);
}

void TextTrace::line(std::int64_t time, std::string_view direction, std::string_view text) {
    const std::size_t from = begin(time, direction);
    lines_ += text;
    finish(from);
}

std::size_t TextTrace::begin(std::int64_t time, std::string_view direction) {
    if (input_ != nullptr) {
        input_->hide();
    }
    // Lines come in runs of one time: its stamp is written once a run.
    if (time != stampTime_ || stamp_.empty()) {
        char seconds[maxSecondsChars];
        const std::size_t length = static_cast<std::size_t>(writeSeconds(time, seconds) - seconds);
        // Right-aligned in eight columns: "   0.800 ".
        stamp_.assign(length < 8 ? 8 - length : 0, ' ');
        stamp_.append(seconds, length);
        stamp_ += ' ';
        stampTime_ = time;
    }
    lines_ += stamp_;
    lines_ += direction;
    return lines_.size();
}

void TextTrace::finish(std::size_t from) {
    // A line feed inside a text (a component may send one) is shown, so that every
    // command and event stays on one line.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): a search, not a copy
    if (std::memchr(lines_.data() + from, '\n', lines_.size() - from) != nullptr ||
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
        std::memchr(lines_.data() + from, '\r', lines_.size() - from) != nullptr) {
        for (std::size_t at = lines_.find_first_of("\n\r", from); at != std::string::npos;
             at = lines_.find_first_of("\n\r", at + 2)) {
            lines_.replace(at, 1, lines_[at] == '\n' ? "\\n" : "\\r");
        }
    }
    lines_ += '\n';
    if (flushing_ == Flushing::EachLine || lines_.size() >= holdAtMost) {
        flushPending();
    } else if (holding()) {
        noteHeld();
    }
}

void TextTrace::show(std::string_view text) {
    if (input_ != nullptr) {
        input_->hide();
    }
    putOutHeld();
    out_ << text;
    if (!text.empty() && text.back() != '\n') {
        out_ << '\n';
    }
    if (flushing_ == Flushing::EachLine) {
        out_.flush();
    } else {
        written_ = true;
    }
}

void TextTrace::aside(std::ostream& to, std::string_view line) {
    if (input_ != nullptr) {
        input_->hide();
    }
    flushPending();
    to << line << '\n';
    to.flush();
}

void TextTrace::putOutHeld() {
    if (!lines_.empty()) {
        out_.write(lines_.data(), static_cast<std::streamsize>(lines_.size()));
        lines_.clear();
        written_ = true;
        noteHeld();
    }
}

TextTrace::~TextTrace() {
    if (holding()) {
        holdForCrash(nullptr);
    }
    flushPending();
}

void TextTrace::holdThroughCrashes(int descriptor) {
    if (flushing_ != Flushing::WhenAsked) {
        return;
    }
    held_.descriptor = descriptor;
    noteHeld();
    holdForCrash(&held_);
}

void TextTrace::beforeComponentCall() {
    if (!holding()) {
        flushPending();
        return;
    }
    // What the stream holds would be lost in a crash; the lines held here are not.
    if (written_) {
        written_ = false;
        out_.flush();
    }
}

void TextTrace::flushPending() {
    putOutHeld();
    if (written_) {
        written_ = false;
        out_.flush();
    }
}

std::string TextTrace::quote(std::string_view text) {
    std::string quoted;
    appendQuoted(quoted, text);
    return quoted;
}

}  // namespace orva::host
