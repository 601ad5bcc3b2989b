// The checks of the catalogue, but the random sessions (random_sessions.cpp). Each body
// runs in a child process and reports through its ChildChannel.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>

#include "interface/host_records.h"
#include "validate/check.h"
#include "validate/library_file.h"
#include "validate/memory_probe.h"
#include "validate/session.h"
#include "validate/vocabulary.h"

namespace orva::validate {

std::unique_ptr<Session> startSession(const Options& options, ChildChannel& channel) {
    const orva_factory_function factory = loadFactory(options.library, channel);
    if (factory == nullptr) {
        return nullptr;
    }
    channel.step("the factory");
    auto session = std::make_unique<Session>(factory, options.panelPath.c_str(), options.lastCommand);
    if (!session->made()) {
        channel.fail("the factory gave null");
        return nullptr;
    }
    return session;
}

void Verdict::add(const ChildOutcome& outcome) {
    const std::vector<std::string> reasons = outcome.failures();
    failures.insert(failures.end(), reasons.begin(), reasons.end());
    notes.insert(notes.end(), outcome.notes.begin(), outcome.notes.end());
    if (!reasons.empty()) {
        output += outcome.output;
    }
}

namespace {

using Body = void (*)(const Options&, ChildChannel&);

template <Body body>
Verdict inChild(const Options& options) {
    Verdict verdict;
    verdict.add(runInChild([&](ChildChannel& channel) { body(options, channel); }, options.timeLimit));
    return verdict;
}

void failEach(ChildChannel& channel, const std::vector<std::string>& breaches) {
    for (const std::string& breach : breaches) {
        channel.fail(breach);
    }
}

std::string hex(intptr_t word) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(static_cast<uintptr_t>(word)));
    return text;
}

// A few events from what the component showed at start-up: a button on each control
// (at most 8), a revertive on each slot (at most 8), each timer it started.
std::vector<Event> sampleEvents(const Vocabulary& vocabulary) {
    constexpr std::size_t most = 8;
    std::vector<Event> events;
    for (std::size_t i = 0; i < std::min(most, vocabulary.controls.size()); ++i) {
        events.emplace_back(std::in_place_type<Button>, Button{vocabulary.controls[i].first, vocabulary.controls[i].second, "", ""});
    }
    for (std::size_t i = 0; i < std::min(most, vocabulary.slots.size()); ++i) {
        events.emplace_back(std::in_place_type<Revertive>, Revertive{vocabulary.slots[i].first, vocabulary.slots[i].second, 1, "1"});
    }
    for (int32_t timer : vocabulary.timers) {
        events.emplace_back(std::in_place_type<Timer>, Timer{timer});
    }
    events.emplace_back(std::in_place_type<Parent>, Parent{"myParam"});
    return events;
}

void deliverSampleEvents(Session& session, ChildChannel& channel) {
    for (const Event& event : sampleEvents(learnVocabulary(session.host().commands()))) {
        channel.step(describe(event));
        session.deliver(event);
    }
}

void libraryCheck(const Options& options, ChildChannel& channel) {
    channel.step("reading '" + options.library + "'");
    const LibraryFile file = readLibraryFile(options.library);
    if (!file.error.empty()) {
        channel.fail(file.error);
        return;
    }
    if (file.exports.size() != 1 || file.exports.front() != orva_factory_symbol) {
        std::string names;
        for (const std::string& name : file.exports) {
            names += (names.empty() ? "" : ", ") + name;
        }
        channel.fail("exports " + std::to_string(file.exports.size()) + " symbols (" + names + "); only " +
                     orva_factory_symbol + " may be exported, undecorated");
    }
    if (file.identification.empty()) {
        channel.fail("no identification text beginning \"ORVA_SIG,\" in the library");
    } else {
        channel.note("identification: " + file.identification);
    }
    if (file.sanitized) {
        channel.note("built with AddressSanitizer");
        if (!leakSanitizer()) {
            channel.fail("the library is built with AddressSanitizer; run an orva-validate built with it");
            return;
        }
    }
    loadFactory(options.library, channel);
}

void constructionCheck(const Options& options, ChildChannel& channel) {
    const orva_factory_function factory = loadFactory(options.library, channel);
    if (factory == nullptr) {
        return;
    }
    struct Row {
        const char* name;
        bool withHost;
        std::optional<std::string> path;
    };
    const std::array rows{
        Row{"null host", false, options.panelPath},
        Row{"null path", true, std::nullopt},
        Row{"empty path", true, ""},
        Row{"quoted path", true, "pan'els \"x\""},
        Row{"placeholder path", true, "panels/%1/%2"},
        Row{"4 KB path", true, std::string(4096, 'p')},
    };
    // A factory slower than this is a failure: a host calls it on its own thread.
    constexpr auto slowest = std::chrono::seconds(1);
    for (const Row& row : rows) {
        channel.step(std::string("the factory with a ") + row.name);
        const auto started = std::chrono::steady_clock::now();
        Session session(factory, row.path ? row.path->c_str() : nullptr, options.lastCommand, row.withHost);
        const auto took = std::chrono::steady_clock::now() - started;
        const double ms = std::chrono::duration<double, std::milli>(took).count();
        char timing[96];
        std::snprintf(timing, sizeof timing, "%s: factory %.2f ms", row.name, ms);
        channel.note(timing);
        if (!session.made()) {
            channel.fail(std::string("the factory gave null with a ") + row.name);
            continue;
        }
        if (took > slowest) {
            channel.fail(std::string("the factory took ") + timing + ", more than 1 s");
        }
        channel.step(std::string("delete after the factory with a ") + row.name);
        session.destroy();
    }
}

void messageTypesCheck(const Options& options, ChildChannel& channel) {
    const std::unique_ptr<Session> started = startSession(options, channel);
    if (started == nullptr) {
        return;
    }
    Session& session = *started;
    // A word for the types that take none: any read through it faults.
    const long page = ::sysconf(_SC_PAGESIZE);
    void* guard = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const interface::RevertiveRecord revertive(1, 1, 0, "x");
    const interface::ButtonRecord button("1", "x");
    const char* parentText = "x";
    intptr_t parentReply = 0;  // one reply kept for the non-null release
    const std::array types{INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, INT_MAX};
    for (const int32_t type : types) {
        for (const bool nonNull : {false, true}) {
            intptr_t data = 0;
            if (nonNull) {
                switch (type) {
                    case orva_revertive: data = revertive.data(); break;
                    case orva_button: data = button.data(); break;
                    case orva_parent: data = reinterpret_cast<intptr_t>(parentText); break;
                    case orva_release: data = parentReply; break;
                    case orva_timer:
                    case orva_message6:
                    case orva_message7: data = 1; break;
                    default: data = reinterpret_cast<intptr_t>(guard); break;
                }
                if (data == 0) {
                    channel.note("no parent reply to hand back: type 5 only with a null word");
                    continue;
                }
            }
            const std::string call = "type " + std::to_string(type) + " with data " + hex(data);
            channel.step(call);
            const intptr_t answer = session.notify(data, type, call);
            if (type == orva_parent) {
                if (answer != 0) {
                    readReply(answer);
                    if (parentReply == 0) {
                        parentReply = answer;
                    } else {
                        session.notify(answer, orva_release, "the release of a parent reply");
                    }
                }
            } else if (answer != 0) {
                channel.fail(call + " answered " + hex(answer) + "; every type but 3 is answered with 0");
            }
            if (type == orva_release && nonNull) {
                parentReply = 0;
            }
        }
    }
    if (parentReply != 0) {
        session.notify(parentReply, orva_release, "the release of a parent reply");
    }
    channel.step("delete");
    session.destroy();
}

void queryRepliesCheck(const Options& options, ChildChannel& channel) {
    const std::unique_ptr<Session> started = startSession(options, channel);
    if (started == nullptr) {
        return;
    }
    Session& session = *started;
    deliverSampleEvents(session, channel);
    channel.step("delete");
    session.destroy();
    channel.note(std::to_string(session.host().repliesHandedBack()) + " query replies handed back");
    failEach(channel, session.host().replyBreaches());
}

void parentRepliesCheck(const Options& options, ChildChannel& channel) {
    const std::unique_ptr<Session> started = startSession(options, channel);
    if (started == nullptr) {
        return;
    }
    Session& session = *started;
    const std::array texts{"", "x", "myParam", "myParam=1", "_events", "_commands", "return", "instance=1", "a.b.c=d"};
    int replies = 0;
    for (const char* text : texts) {
        const std::string call = std::string("parent '") + text + "'";
        channel.step(call);
        const intptr_t reply = session.notify(reinterpret_cast<intptr_t>(text), orva_parent, call);
        if (reply == 0) {
            continue;
        }
        ++replies;
        const std::string first = readReply(reply);
        // Other work in between: the buffer must stay as it was until it is released.
        channel.step("other events while the reply to " + call + " is held");
        session.deliver(Parent{"myParam"});
        if (readReply(reply) != first) {
            channel.fail("the reply to " + call + " changed before it was released");
        }
        channel.step("the release of the reply to " + call);
        watchRelease(reinterpret_cast<const void*>(reply));
        session.notify(reply, orva_release, "the release of the reply to " + call);
        if (!released()) {
            channel.fail("the reply to " + call + " was not freed by the component when it was handed back");
        }
    }
    channel.note(std::to_string(replies) + " parent replies checked");
    channel.step("delete");
    session.destroy();
}

void lifetimeCheck(const Options& options, ChildChannel& channel) {
    const std::unique_ptr<Session> started = startSession(options, channel);
    if (started == nullptr) {
        return;
    }
    Session& first = *started;
    deliverSampleEvents(first, channel);
    channel.step("delete");
    first.destroy();
    const std::vector<std::string>& teardown = first.host().teardown();
    if (teardown.empty()) {
        channel.fail("nothing was sent while the component was destroyed; the last command must be \"" +
                     options.lastCommand + "\"");
    } else if (teardown.back() != options.lastCommand) {
        channel.fail("the last command during destruction was \"" + teardown.back() + "\", not \"" +
                     options.lastCommand + "\"");
    }
    // A second component and its events: nothing of them may reach the first host.
    channel.step("a second component after the first was deleted");
    const std::unique_ptr<Session> second = startSession(options, channel);
    if (second != nullptr) {
        second->deliver(Parent{"myParam"});
        second->destroy();
        failEach(channel, second->host().lifetimeBreaches());
    }
    failEach(channel, first.host().lifetimeBreaches());
}

// A button payload with `parts` parts, each "p", beyond the 32 a layout holds when
// `parts` is 33 (the count says 33).
struct PartsRecord {
    explicit PartsRecord(int parts) {
        layout.key = "key";
        for (const char*& part : layout.parts) {
            part = "p";
        }
        layout.value = "value";
        layout.partCount = parts;
        layout.hasValue = true;
        record.panelId = "1";
        record.controlId = "x";
        record.payload = &layout;
    }
    intptr_t data() const { return reinterpret_cast<intptr_t>(&record); }
    orva_key_value_layout layout{};
    orva_button_record record{};
};

void oddRecordsCheck(const Options& options, ChildChannel& channel) {
    const std::unique_ptr<Session> started = startSession(options, channel);
    if (started == nullptr) {
        return;
    }
    Session& session = *started;
    const Vocabulary vocabulary = learnVocabulary(session.host().commands());
    const std::string longText(64 * 1024, 'x');
    const std::string notUtf8 = "\xff\xfe\xc3\x28 \xe2\x82";
    const std::array texts{std::string(), longText, notUtf8};
    std::vector<std::pair<int32_t, int32_t>> slots(vocabulary.slots.begin(),
                                                   vocabulary.slots.begin() + std::min<std::size_t>(8, vocabulary.slots.size()));
    slots.emplace_back(INT_MIN, INT_MAX);
    for (const auto& [device, index] : slots) {
        for (const std::string& text : texts) {
            const Revertive revertive{device, index, 1, text};
            channel.step(describe(revertive));
            session.deliver(revertive);
        }
    }
    const std::string panel = vocabulary.controls.empty() ? "1" : vocabulary.controls.front().first;
    const std::string control = vocabulary.controls.empty() ? "x" : vocabulary.controls.front().second;
    struct Row {
        const char* name;
        std::optional<std::string> panel, control;
    };
    const std::array rows{
        Row{"null panel id", std::nullopt, control}, Row{"null control id", panel, std::nullopt},
        Row{"null ids", std::nullopt, std::nullopt}, Row{"empty panel id", "", control},
        Row{"empty control id", panel, ""},          Row{"64 KB panel id", longText, control},
        Row{"64 KB control id", panel, longText},    Row{"ids not UTF-8", notUtf8, notUtf8},
    };
    for (const Row& row : rows) {
        channel.step(std::string("button with ") + row.name);
        const interface::ButtonRecord button(row.panel, row.control, "", "");
        session.notify(button.data(), orva_button, row.name);
    }
    channel.step("button without a payload");
    interface::ButtonRecord bare(panel, control);
    session.notify(bare.withoutPayload().data(), orva_button, "button without a payload");
    for (const int parts : {32, 33}) {
        const std::string call = "button payload with " + std::to_string(parts) + " parts";
        channel.step(call);
        const PartsRecord record(parts);
        session.notify(record.data(), orva_button, call);
    }
    channel.step("delete");
    session.destroy();
}

// One construct/destroy cycle with the sample events.
void cycle(orva_factory_function factory, const Options& options, ChildChannel& channel, int number) {
    channel.step("construct/destroy cycle " + std::to_string(number));
    Session session(factory, options.panelPath.c_str(), options.lastCommand);
    if (!session.made()) {
        return;
    }
    const std::vector<Event> events = sampleEvents(learnVocabulary(session.host().commands()));
    for (const Event& event : events) {
        session.deliver(event);
    }
    session.destroy();
}

void leaksCheck(const Options& options, ChildChannel& channel) {
    const orva_factory_function factory = loadFactory(options.library, channel);
    if (factory == nullptr) {
        return;
    }
    if (leakSanitizer()) {
        constexpr int cycles = 3;
        for (int i = 1; i <= cycles; ++i) {
            cycle(factory, options, channel, i);
        }
        channel.step("LeakSanitizer after " + std::to_string(cycles) + " cycles");
        if (leakCheck()) {
            channel.fail("LeakSanitizer found leaks after " + std::to_string(cycles) +
                         " construct/destroy cycles (its report is in the output)");
        }
        return;
    }
    // The first cycles may fill caches that live for the process; later ones must not grow.
    constexpr int warmUp = 2;
    constexpr int measured = 3;
    std::vector<std::int64_t> growth;
    for (int i = 1; i <= warmUp + measured; ++i) {
        startCounting();
        cycle(factory, options, channel, i);
        stopCounting();
        if (i > warmUp) {
            growth.push_back(liveBlocks());
        }
    }
    if (std::all_of(growth.begin(), growth.end(), [](std::int64_t blocks) { return blocks > 0; })) {
        std::string counts;
        for (std::int64_t blocks : growth) {
            counts += (counts.empty() ? "" : ", ") + std::to_string(blocks);
        }
        channel.fail("each construct/destroy cycle leaves blocks allocated with operator new: " + counts);
    }
    channel.note("allocations counted across " + std::to_string(warmUp + measured) + " construct/destroy cycles");
}

const std::array catalogue{
    Check{"library", 1, "exports only the undecorated factory, carries the identification text, loads",
          inChild<libraryCheck>},
    Check{"construction", 1,
          "factory with a null host, null, empty, quoted, %1 and 4 KB paths; returns fast; delete after each",
          inChild<constructionCheck>},
    Check{"message-types", 2,
          "types -1 to 8, INT_MIN and INT_MAX with null and non-null data, answered as the interface states",
          inChild<messageTypesCheck>},
    Check{"query-replies", 3,
          "every query reply handed back once before the next command, never a foreign one, never read after",
          inChild<queryRepliesCheck>},
    Check{"parent-replies", 3, "each parent reply readable until released and freed by the component on release",
          inChild<parentRepliesCheck>},
    Check{"lifetime", 4, "the documented last command ends destruction; nothing arrives after delete returns",
          inChild<lifetimeCheck>},
    Check{"odd-records", 5,
          "revertive texts empty, 64 KB, not UTF-8; button ids null, empty, 64 KB; payloads of 32 and 33 parts",
          inChild<oddRecordsCheck>},
    Check{"leaks", 6,
          "nothing leaked across construct/destroy cycles (LeakSanitizer, else counted operator new and delete)",
          inChild<leaksCheck>},
    Check{"random-sessions", 7,
          "seeded random sessions of what the component uses: 5 of 100 events at level 7, 20 of 400 at 10",
          [](const Options& options) {
              // Each level above 6 adds five sessions and 100 events to each.
              const int scale = std::max(1, options.level - 6);
              return runRandomSessions(options, 5 * scale, static_cast<std::size_t>(100 * scale));
          }},
};

}  // namespace

std::span<const Check> checkCatalogue() { return catalogue; }

}  // namespace orva::validate
