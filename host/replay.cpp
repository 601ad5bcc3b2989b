/*
 * Runs a component again on the events of a recorded trace and compares what it sends with what
 * the trace says it sent. replayTrace() first queues the recorded answers to queries and panel
 * commands, then starts the component, then goes through the events in order: it sets the clock,
 * delivers the event and collects the commands sent. diffReport() compares the two lists of
 * outputs by text, without times, and shows a hunk of differences with the events leading up to
 * them. runReplay() adds reading the trace, setting the environment and turning the result into an
 * exit code.
 */
#include "host/replay.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/overloaded.h"
#include "host/text_trace.h"
#include "testing/line_diff.h"

namespace orva::host {

namespace {

namespace kit = orva::testing;

using orva::Overloaded;

// What the component sent, as the trace shows it, with its time.
struct Output {
    std::int64_t time = 0;
    ObservedEvent event;
    std::size_t line = 0;  // in the trace; 0 for the replay's own
    // The texts a replay's own event shows (a trace line's are the line's).
    std::shared_ptr<const std::deque<std::string>> texts = nullptr;
};

// A replay's own output, a command or a parent message that `make` builds from its text
// and reply, with both kept beside it.
template <class Make>
Output keptOutput(std::int64_t time, std::string_view text, const std::optional<std::string>& reply, Make make) {
    // The event holds only views, so the strings must live as long as it does. A deque does not
    // move its elements when it grows at the end, so kept stays good after the reply is added, and
    // the shared pointer lets an Output be copied or moved without moving the texts.
    auto texts = std::make_shared<std::deque<std::string>>();
    const std::string_view kept = texts->emplace_back(text);
    std::optional<std::string_view> answer;
    if (reply) {
        answer = texts->emplace_back(*reply);
    }
    return {time, make(kept, answer), 0, std::move(texts)};
}

// The trace's text of an output, without its time: what is compared.
std::string comparedText(const ObservedEvent& event) {
    // The direction goes in front, so equal words with different directions still differ. An event
    // without a trace entry gives an empty text.
    const std::optional<TraceEntry> entry = traceEntry(event);
    return entry ? std::string(entry->direction) + entry->text : std::string();
}

// The event a host>comp line delivers; nothing for the component's own lines.
std::optional<kit::Event> delivered(const ObservedEvent& event) {
    // A parent message is delivered here and also counted by isOutput(), since its line carries
    // the component's reply.
    return std::visit(
        Overloaded{
            [](const RevertiveSent& sent) -> std::optional<kit::Event> {
                const Revertive& r = sent.revertive;
                return kit::Revertive{r.device, r.index, r.state, r.text};
            },
            [](const TimerSent& sent) -> std::optional<kit::Event> { return kit::TimerExpiry{sent.timer}; },
            [](const ButtonSent& sent) -> std::optional<kit::Event> {
                return kit::Button{std::string(sent.panel), std::string(sent.control), std::string(sent.key),
                                   std::string(sent.value)};
            },
            [](const ParentSent& sent) -> std::optional<kit::Event> { return kit::Parent{std::string(sent.text)}; },
            [](const DestroySent&) -> std::optional<kit::Event> { return kit::Destroy{}; },
            [](const auto&) -> std::optional<kit::Event> { return std::nullopt; },
        },
        event);
}

// The host refused the command of trace[k]: the line after it is the host's diagnostic
// naming it ("... in: PS '3' 'panels/HouseLights.orva_ui'").
bool refused(const std::vector<TraceLine>& trace, std::size_t k) {
    // The line numbers must follow on directly; a diagnostic further down is not counted for this
    // command.
    if (k + 1 == trace.size() || trace[k + 1].number != trace[k].number + 1) {
        return false;
    }
    const auto* diagnostic = std::get_if<Diagnostic>(&trace[k + 1].event);
    const auto& text = std::get<ComponentCommand>(trace[k].event).text;
    return diagnostic != nullptr && diagnostic->text.ends_with(" in: " + std::string(text));
}

bool isOutput(const ObservedEvent& event) {
    return std::holds_alternative<ComponentCommand>(event) || std::holds_alternative<ParentSent>(event);
}

// Moves what the component sent since the last call from the host to `outputs`.
void collect(kit::ComponentSession& session, std::vector<Output>& outputs) {
    for (const kit::SentCommand& sent : session.host().sent()) {
        outputs.push_back(keptOutput(session.now(), sent.text, sent.reply, [&sent](auto text, auto reply) {
            return ComponentCommand{text, sent.query, reply};
        }));
    }
    session.host().clearCommands();
}

std::string numbered(const Output& output) {
    const std::string number = output.line == 0 ? std::string() : std::to_string(output.line);
    // Right-aligns in six columns: 42 gets four spaces. The size test keeps the unsigned
    // subtraction from wrapping for longer numbers.
    return std::string(number.size() < 6 ? 6 - number.size() : 0, ' ') + number + " " +
           traceLineText(output.time, output.event);
}

std::string diffReport(const std::vector<TraceLine>& trace, const std::vector<Output>& expected,
                       const std::vector<Output>& sent) {
    std::vector<std::string> expectedTexts, sentTexts;
    for (const Output& output : expected) {
        expectedTexts.push_back(comparedText(output.event));
    }
    for (const Output& output : sent) {
        sentTexts.push_back(comparedText(output.event));
    }
    const kit::Hunk hunk = kit::diffLines(expectedTexts, sentTexts, 2, 12);
    if (hunk.lines.empty()) {
        return "";
    }
    // The hunk is named after the first trace line that differs, or the one an extra
    // output came before (the last line for one after them all).
    std::size_t first = 0, next = 0;
    for (const kit::DiffLine& line : hunk.lines) {
        if (line.kind == kit::DiffLine::Same) {
            next = line.expected + 1;
            continue;
        }
        const std::size_t at = line.kind == kit::DiffLine::Expected ? line.expected : next;
        first = at < expected.size() ? expected[at].line : (trace.empty() ? 0 : trace.back().number);
        break;
    }
    std::string report = "@@ line " + std::to_string(first) + " @@ (- the trace, + the replay)\n";
    // Before each line of the trace shown, the events that led to it: the last
    // eventsShown of those after the line shown before.
    constexpr std::size_t eventsShown = 2;
    std::size_t shownUpTo = 0;
    const auto traceLine = [&](const char* mark, const Output& output) {
        std::vector<const TraceLine*> events;
        for (const TraceLine& line : trace) {
            if (line.number > shownUpTo && line.number < output.line && !isOutput(line.event)) {
                events.push_back(&line);
            }
        }
        // Of five events, k runs over 3 and 4; of one, min() makes the start 0 instead of letting
        // it wrap.
        for (std::size_t k = events.size() - std::min(events.size(), eventsShown); k < events.size(); ++k) {
            report += "  " + numbered({events[k]->time, events[k]->event, events[k]->number}) + "\n";
        }
        report += mark + numbered(output) + "\n";
        // Keeps an event from being listed again before the next line shown. A "+" line has no
        // place in the trace and leaves the mark alone.
        shownUpTo = output.line;
    };
    for (const kit::DiffLine& line : hunk.lines) {
        switch (line.kind) {
        case kit::DiffLine::Same:
            traceLine("  ", expected[line.expected]);
            break;
        case kit::DiffLine::Expected:
            traceLine("- ", expected[line.expected]);
            break;
        case kit::DiffLine::Sent:
            report += "+ " + numbered(sent[line.sent]) + "\n";
            break;
        }
    }
    if (hunk.more) {
        report += "  ... and more differences after these\n";
    }
    return report;
}

}  // namespace

ReplayResult replayTrace(const std::vector<TraceLine>& trace,
                         const std::function<bool(kit::ComponentSession&)>& start) {
    // Declared before the session, whose callback refers to it, so that it is destroyed after the
    // session.
    std::vector<std::string> problems;
    kit::ComponentSession session([&problems](const std::string& problem) { problems.push_back(problem); });
    std::vector<Output> expected;
    // Answers are queued before the component starts, because it may already ask while starting. A
    // query without a recorded reply is queued as nullopt, a refused panel command as 0 and an
    // accepted one as 1.
    for (std::size_t k = 0; k < trace.size(); ++k) {
        const TraceLine& line = trace[k];
        if (isOutput(line.event)) {
            expected.push_back({line.time, line.event, line.number});
        }
        const auto* command = std::get_if<ComponentCommand>(&line.event);
        if (command != nullptr && command->query) {
            session.host().replyOnce(std::string(command->text),
                                     command->reply ? std::optional<std::string>(*command->reply) : std::nullopt);
        } else if (command != nullptr && kit::isPanelCommand(command->text)) {
            session.host().panelAnswerOnce(std::string(command->text), refused(trace, k) ? 0 : 1);
        }
    }

    ReplayResult result;
    std::vector<Output> sent;
    if (!start(session)) {
        for (const std::string& problem : problems) {
            result.report += (result.report.empty() ? "" : "; ") + problem;
        }
        return result;
    }
    result.started = true;
    collect(session, sent);
    for (const TraceLine& line : trace) {
        const std::optional<kit::Event> event = delivered(line.event);
        if (!event) {
            continue;
        }
        ++result.events;
        // The clock goes to the recorded time before the event is delivered. The commands are
        // collected afterwards and carry what session.now() gives then.
        session.clock().serveUntil(line.time);
        const std::optional<std::string> reply = session.deliver(*event);
        collect(session, sent);
        // The message with its reply is added after the commands sent while handling it, and the
        // comparison depends on that order.
        if (const auto* parent = std::get_if<ParentSent>(&line.event)) {
            sent.push_back(keptOutput(session.now(), parent->text, reply, [](auto text, auto answer) {
                return ParentSent{text, answer};
            }));
        }
    }
    // A trace that ends without destroying the component leaves it alive, so it is ended here. Its
    // last commands are not collected, but a problem reported meanwhile still counts as a fault
    // below.
    if (session.alive()) {
        session.destroy();  // after the trace's end: not compared
    }
    result.sent = sent.size();
    result.report = diffReport(trace, expected, sent);
    // Faults go into the same report, so a replay with equal output and one fault is not
    // identical.
    for (const std::string& problem : problems) {
        result.report += "fault: " + problem + "\n";
    }
    result.identical = result.report.empty();
    return result;
}

int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    std::ifstream file(options.trace, std::ios::binary);
    if (!file) {
        err << "orva-host: cannot read the trace '" << options.trace << "'\n";
        return 2;
    }
    std::string text;
    // One byte more than the limit is asked for, so a longer file gives a text over maxTraceBytes
    // instead of one cut to fit; gcount() then trims a shorter one.
    text.resize(maxTraceBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    const ReadTrace read = readTrace(text);
    if (const auto* error = std::get_if<TraceError>(&read)) {
        err << "orva-host: " << options.trace << ":" << error->line << ": " << error->message << '\n';
        return 2;
    }
    // Set before replayTrace() starts the component, so that its library finds them there. Without
    // a workstation option, a CC_WORKSTATION already in the environment stays.
    setenv("ORVA_CONFIG_DIR", options.configFolder.c_str(), 1);
    if (options.workstation) {
        setenv("CC_WORKSTATION", std::to_string(*options.workstation).c_str(), 1);
    }
    const ReplayResult result =
        replayTrace(std::get<std::vector<TraceLine>>(read), [&options](kit::ComponentSession& session) {
            return session.startLibrary(options.componentPath, options.panelFolder.c_str());
        });
    if (result.identical) {
        out << "orva-host: the replay of " << options.trace << " is identical: " << result.events << " events, "
            << result.sent << " commands and replies\n";
        return 0;
    }
    // 2 stands for a replay that could not be run, 1 for one that ran and differed.
    if (!result.started) {
        err << "orva-host: the component could not be started: " << result.report << '\n';
        return 2;
    }
    out << "orva-host: the replay of " << options.trace << " differs from it:\n" << result.report;
    return 1;
}

}  // namespace orva::host
