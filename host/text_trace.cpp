#include "host/text_trace.h"

#include "host/clock.h"

namespace orva::host {

namespace {

template <class... Visits>
struct Overloaded : Visits... {
    using Visits::operator()...;
};
template <class... Visits>
Overloaded(Visits...) -> Overloaded<Visits...>;

std::string replyText(const std::optional<std::string>& reply) {
    return reply ? TextTrace::quote(*reply) : "none";
}

}  // namespace

void TextTrace::observe(const Observation& observation) {
    const std::int64_t time = observation.time;
    constexpr std::string_view toHost = "comp>host ";
    constexpr std::string_view toComponent = "host>comp ";
    std::visit(Overloaded{
                   [&](const ComponentCommand& command) {
                       line(time, toHost, command.query ? command.text + " -> " + replyText(command.reply)
                                                        : command.text);
                   },
                   [&](const RevertiveSent& sent) {
                       const Revertive& revertive = sent.revertive;
                       line(time, toComponent,
                            "revertive " + std::to_string(revertive.device) + " " + std::to_string(revertive.index) +
                                " state=" + std::to_string(revertive.state) + " text=" + quote(revertive.text));
                   },
                   [&](const TimerSent& sent) { line(time, toComponent, "timer " + std::to_string(sent.timer)); },
                   [&](const ButtonSent& sent) {
                       line(time, toComponent,
                            "button " + sent.panel + " " + sent.control +
                                (sent.key.empty() ? "" : " " + sent.key + "=" + sent.value));
                   },
                   [&](const ParentSent& sent) {
                       line(time, toComponent, "parent " + quote(sent.text) + " -> " + replyText(sent.reply));
                   },
                   [&](const DestroySent&) { line(time, toComponent, "destroy"); },
                   [&](const Diagnostic& diagnostic) { line(time, "host: ", diagnostic.text); },
                   [&](const DebugOutput& debug) { line(time, "debug ", debug.line); },
                   [](const auto&) {},  // panel and device changes are not traced
               },
               observation.event);
}

void TextTrace::line(std::int64_t time, std::string_view direction, std::string_view text) {
    if (input_ != nullptr) {
        input_->hide();
    }
    const std::string seconds = secondsText(time);
    // Right-aligned in eight columns: "   0.800 ".
    line_.assign(seconds.size() < 8 ? 8 - seconds.size() : 0, ' ');
    line_ += seconds;
    line_ += ' ';
    line_ += direction;
    // A line feed inside a text (a component may send one) is shown, so that every
    // command and event stays on one line.
    for (const char c : text) {
        if (c == '\n') {
            line_ += "\\n";
        } else if (c == '\r') {
            line_ += "\\r";
        } else {
            line_ += c;
        }
    }
    line_ += '\n';
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    out_.flush();
}

void TextTrace::show(std::string_view text) {
    if (input_ != nullptr) {
        input_->hide();
    }
    out_ << text;
    if (!text.empty() && text.back() != '\n') {
        out_ << '\n';
    }
    out_.flush();
}

std::string TextTrace::quote(std::string_view text) {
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

}  // namespace orva::host
