// Seeded random sessions: a first child shows what the component uses (its start-up
// commands), then each session runs its events in a child of its own. A failing
// session is shrunk to the shortest event list found that still fails, by dropping
// ever smaller runs of events while the failure stays; a failure of time (a call over
// its budget, a hang) is reported unshrunk, as every replay would cost that time again.
#include <algorithm>

#include "validate/check.h"
#include "validate/session.h"
#include "validate/vocabulary.h"

namespace orva::validate {

namespace {

// Child runs a shrinking may take at most.
constexpr int shrinkRuns = 200;

ChildOutcome runSession(const Options& options, const std::vector<Event>& events) {
    return runInChild(
        [&](ChildChannel& channel) {
            const std::unique_ptr<Session> started = startSession(options, channel);
            if (started == nullptr) {
                return;
            }
            Session& session = *started;
            // Breaches of start-up are the other checks' to report.
            const std::size_t startUpBreaches = session.host().replyBreaches().size();
            for (std::size_t i = 0; i < events.size(); ++i) {
                channel.step("event " + std::to_string(i + 1) + ", " + describe(events[i]));
                session.deliver(events[i]);
            }
            const std::vector<std::string>& breaches = session.host().replyBreaches();
            for (std::size_t i = startUpBreaches; i < breaches.size(); ++i) {
                channel.fail(breaches[i]);
            }
            channel.step("delete");
            session.destroy();
        },
        options.limits);
}

Vocabulary learn(const Options& options, Verdict& verdict) {
    const ChildOutcome outcome = runInChild(
        [&](ChildChannel& channel) {
            if (const std::unique_ptr<Session> session = startSession(options, channel)) {
                for (const std::string& command : session->host().commands()) {
                    channel.data(command);
                }
            }
        },
        options.limits);
    verdict.add(outcome);
    return learnVocabulary(outcome.data);
}

std::vector<Event> shrink(const Options& options, std::vector<Event> events) {
    int runs = 0;
    for (std::size_t chunk = events.size() / 2; chunk >= 1 && runs < shrinkRuns; chunk /= 2) {
        for (std::size_t from = 0; from < events.size() && runs < shrinkRuns;) {
            std::vector<Event> fewer = events;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(from),
                        fewer.begin() + static_cast<std::ptrdiff_t>(std::min(events.size(), from + chunk)));
            ++runs;
            if (!runSession(options, fewer).passed()) {
                events = std::move(fewer);
            } else {
                from += chunk;
            }
        }
    }
    return events;
}

}  // namespace

Verdict runRandomSessions(const Options& options, int sessions, std::size_t events) {
    Verdict verdict;
    const Vocabulary vocabulary = learn(options, verdict);
    if (!verdict.passed()) {
        return verdict;
    }
    for (int i = 0; i < sessions; ++i) {
        const std::uint64_t seed = options.seed + static_cast<std::uint64_t>(i);
        const std::vector<Event> session = randomSession(vocabulary, seed, events);
        const ChildOutcome outcome = runSession(options, session);
        verdict.logChild(outcome);
        if (outcome.passed()) {
            continue;
        }
        // A failure of time (a call over its budget, a hang) costs that time on every
        // replay: it is reported unshrunk.
        const std::string cause = outcome.cause();
        const bool timed = cause.starts_with("budget") || cause.starts_with("hang");
        const std::vector<Event> minimal = timed ? session : shrink(options, session);
        std::string list;
        for (const Event& event : minimal) {
            list += "\n    " + describe(event);
        }
        const ChildOutcome replay = timed ? outcome : runSession(options, minimal);
        const std::vector<std::string> reasons = (replay.passed() ? outcome : replay).failures();
        verdict.failures.push_back("seed " + std::to_string(seed) + ": " + reasons.front() + "; replay with --seed " +
                                   std::to_string(seed) + "; the " + std::to_string(minimal.size()) + " of " +
                                   std::to_string(session.size()) + " events that still fail:" + list);
        verdict.output += outcome.output;
        if (!cause.empty()) {
            verdict.causes.push_back(cause);
        }
        return verdict;  // one shrunk failure says more than many raw ones
    }
    verdict.notes.push_back(std::to_string(sessions) + " sessions of " + std::to_string(events) + " events from seed " +
                            std::to_string(options.seed));
    return verdict;
}

}  // namespace orva::validate
