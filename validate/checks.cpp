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
#include "validate/interface_text.h"
#include "validate/internal/hex_word.h"
#include "validate/library_file.h"
#include "validate/memory_probe.h"
#include "validate/session.h"
#include "validate/vocabulary.h"

namespace orva::validate {

// Returns null when the library does not load or the factory gives null, with the reason already
// in the channel, so callers only need to return. A session that comes back has a component.
std::unique_ptr<Session> startSession(const Options& options, ChildChannel& channel) {
    const orva_factory_function factory = loadFactory(options.library, channel);
    if (factory == nullptr) {
        return nullptr;
    }
    // Steps are announced before the work they name, so that if the child dies inside the call,
    // the last step tells where.
    channel.step("the factory");
    auto session = std::make_unique<Session>(factory, options.panelPath.c_str(), options.lastCommand);
    if (!session->made()) {
        channel.fail("the factory gave null");
        return nullptr;
    }
    return session;
}

// Adds one child's outcome to what is already here, so a verdict may gather several children. The
// child's output joins `output` only when it failed, while the log takes it in either case.
void Verdict::add(const ChildOutcome& outcome) {
    const std::vector<std::string> reasons = outcome.failures();
    failures.insert(failures.end(), reasons.begin(), reasons.end());
    warnings.insert(warnings.end(), outcome.warnings.begin(), outcome.warnings.end());
    notes.insert(notes.end(), outcome.notes.begin(), outcome.notes.end());
    if (const std::string cause = outcome.cause(); !cause.empty()) {
        causes.push_back(cause);
    }
    if (!reasons.empty()) {
        output += outcome.output;
    }
    logChild(outcome);
}

// Writes one heading and then the child's raw output, for example "--- child: last step delete,
// passed". A child that ended before its first step shows "no step".
void Verdict::logChild(const ChildOutcome& outcome) {
    log += "--- child: " + (outcome.lastStep.empty() ? std::string("no step") : "last step " + outcome.lastStep) +
           (outcome.passed() ? ", passed" : ", failed") + "\n" + outcome.output;
}

namespace {

using Body = void (*)(const Options&, ChildChannel&);

// The body is a template argument rather than a parameter, so each instantiation is a plain
// function taking only Options, which is the form the catalogue stores. The verdict holds the
// outcome of exactly one child, run under options.limits.
template <Body body>
Verdict inChild(const Options& options) {
    Verdict verdict;
    verdict.add(runInChild([&](ChildChannel& channel) { body(options, channel); }, options.limits));
    return verdict;
}

// Each breach becomes a failure of its own, and an empty list leaves the check passing.
void failEach(ChildChannel& channel, const std::vector<std::string>& breaches) {
    for (const std::string& breach : breaches) {
        channel.fail(breach);
    }
}

using detail::hexWord;

// A few events from what the component showed at start-up: a button on each control
// (at most 8) without a value and with one, a revertive on each slot (at most 8), each
// timer it started, a parent message.
std::vector<Event> sampleEvents(const Vocabulary& vocabulary) {
    constexpr std::size_t most = 8;
    std::vector<Event> events;
    // Ten known controls give 8 x 2 = 16 button events; none give no button events at all.
    for (std::size_t i = 0; i < std::min(most, vocabulary.controls.size()); ++i) {
        const auto& [panel, control] = vocabulary.controls[i];
        events.emplace_back(std::in_place_type<Button>, Button{panel, control, "", ""});
        events.emplace_back(std::in_place_type<Button>, Button{panel, control, "", "1"});
    }
    for (std::size_t i = 0; i < std::min(most, vocabulary.slots.size()); ++i) {
        events.emplace_back(std::in_place_type<Revertive>,
                            Revertive{vocabulary.slots[i].first, vocabulary.slots[i].second, 1, "1"});
    }
    // Timers have no limit of 8, unlike controls and slots.
    for (int32_t timer : vocabulary.timers) {
        events.emplace_back(std::in_place_type<Timer>, Timer{timer});
    }
    // Added whatever the vocabulary holds, so the list is never empty, even for a component that
    // sent no command.
    events.emplace_back(std::in_place_type<Parent>, Parent{"myParam"});
    return events;
}

void deliverSampleEvents(Session& session, ChildChannel& channel) {
    // The vocabulary is learned once, from the commands received so far. Controls or timers that
    // the component brings in while handling these events do not lengthen the list.
    for (const Event& event : sampleEvents(learnVocabulary(session.host().commands()))) {
        channel.step(describe(event));
        session.deliver(event);
    }
}

// A session that got the sample events and was deleted, for a check to look at what its
// host saw; nothing when it could not start (the channel says why).
std::unique_ptr<Session> sampleSession(const Options& options, ChildChannel& channel) {
    std::unique_ptr<Session> session = startSession(options, channel);
    if (session != nullptr) {
        deliverSampleEvents(*session, channel);
        channel.step("delete");
        // Only the component goes; the Session and its host stay, so the caller's lists also cover
        // what happened during destruction.
        session->destroy();
    }
    return session;
}

// Inspects the file before loading it. An unreadable file ends the check, but a wrong export list
// or a missing identification text does not, so one run can report both.
void libraryCheck(const Options& options, ChildChannel& channel) {
    channel.step("reading '" + options.library + "'");
    const LibraryFile file = readLibraryFile(options.library);
    if (!file.error.empty()) {
        channel.fail(file.error);
        return;
    }
    // The count is tested first, which keeps front() from being called on an empty list. With no
    // exports the message reads "exports 0 symbols ()".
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
        // Stops before loading, because an AddressSanitizer library needs the sanitizer's runtime
        // to be in the process from its start.
        if (!leakSanitizer()) {
            channel.fail("the library is built with AddressSanitizer; run an orva-validate built with it");
            return;
        }
    }
    // The returned pointer is not needed: loading is itself the last test, and a failure is
    // reported through the channel.
    loadFactory(options.library, channel);
}

// Gives the factory one unusual argument per row and deletes the component right after. Each row
// has its own Session, so a failing row does not keep the later ones from running.
void constructionCheck(const Options& options, ChildChannel& channel) {
    const orva_factory_function factory = loadFactory(options.library, channel);
    if (factory == nullptr) {
        return;
    }
    struct Row {
        const char* name;
        bool withHost;
        // Keeps a null path apart from an empty one: no value is passed on as a null pointer, ""
        // as a pointer to an empty text.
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
    for (const Row& row : rows) {
        channel.step(std::string("the factory with a ") + row.name);
        const auto started = std::chrono::steady_clock::now();
        Session session(factory, row.path ? row.path->c_str() : nullptr, options.lastCommand, row.withHost);
        // The time is only noted; no duration fails the check. It is taken before made() is looked
        // at, so a null result is timed as well.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        char timing[96];
        std::snprintf(timing, sizeof timing, "%s: factory %.2f ms", row.name, ms);
        channel.note(timing);
        if (!session.made()) {
            channel.fail(std::string("the factory gave null with a ") + row.name);
            // There is no component to delete in this row, so the next one follows at once.
            continue;
        }
        channel.step(std::string("delete after the factory with a ") + row.name);
        session.destroy();
    }
}

// Sends each type once with a null word and once with a non-null one, and requires the answer 0
// from all but the parent message. Types that expect a record get a valid one, since the subject
// here is the answer and not damaged input.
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
    // The order matters: type 3 comes before type 5, so that a parent reply is there to be handed
    // back when the release has its turn.
    const std::array types{INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, INT_MAX};
    for (const int32_t type : types) {
        for (const bool nonNull : {false, true}) {
            intptr_t data = 0;
            if (nonNull) {
                switch (type) {
                case orva_revertive:
                    data = revertive.data();
                    break;
                case orva_button:
                    data = button.data();
                    break;
                case orva_parent:
                    data = reinterpret_cast<intptr_t>(parentText);
                    break;
                case orva_release:
                    data = parentReply;
                    break;
                case orva_timer:
                case orva_message6:
                case orva_message7:
                    data = 1;
                    break;
                // INT_MIN, -1, 0, 8 and INT_MAX end up here. A component that reads through the
                // word for one of these faults at once, instead of passing unnoticed.
                default:
                    data = reinterpret_cast<intptr_t>(guard);
                    break;
                }
                // Only the release can get here with 0, when no parent message was answered.
                // Sending it would merely repeat the null round.
                if (data == 0) {
                    channel.note("no parent reply to hand back: type 5 only with a null word");
                    continue;
                }
            }
            const std::string call = "type " + std::to_string(type) + " with data " + hexWord(data);
            channel.step(call);
            const intptr_t answer = session.notify(data, type, call);
            if (type == orva_parent) {
                if (answer != 0) {
                    readReply(answer);
                    // One reply is held for the release row and any further one goes back
                    // immediately. If both parent messages are answered, the first reply is kept
                    // and the second is released here.
                    if (parentReply == 0) {
                        parentReply = answer;
                    } else {
                        session.notify(answer, orva_release, "the release of a parent reply");
                    }
                }
            } else if (answer != 0) {
                channel.fail(call + " answered " + hexWord(answer) + "; every type but 3 is answered with 0");
            }
            // The component has its reply back, so the word must be forgotten or it would be
            // handed back a second time.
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

// Each breach list of a host belongs to one check; the others leave it alone.
void callsCheck(const Options& options, ChildChannel& channel) {
    const std::unique_ptr<Session> started = sampleSession(options, channel);
    if (started == nullptr) {
        return;
    }
    Session& session = *started;
    channel.note(std::to_string(session.host().commands().size()) + " commands parsed");
    // Silence is a warning and not a failure: it breaks no rule, but it means this check has shown
    // little.
    if (session.host().commands().empty()) {
        channel.warn("the component sent no command: nothing to parse");
    }
    // Read after the component was deleted, so commands sent during its destruction are included.
    failEach(channel, session.host().callBreaches());
}

void queryRepliesCheck(const Options& options, ChildChannel& channel) {
    const std::unique_ptr<Session> started = sampleSession(options, channel);
    if (started == nullptr) {
        return;
    }
    Session& session = *started;
    channel.note(std::to_string(session.host().repliesHandedBack()) + " query replies handed back");
    // Tests the replies handed out, not those handed back. A component that keeps every reply
    // therefore gets no warning here, and its breaches are reported below.
    if (session.host().repliesHandedOut() == 0) {
        channel.warn("the component sent no query (SD, XI, TG): no reply to check");
    }
    failEach(channel, session.host().replyBreaches());
}

// Takes each reply through its whole life: check it, copy it, disturb the component, compare,
// release, and confirm the free. Leaving a message unanswered is allowed, so only a run without
// any reply gives a warning.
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
        // What this finds is collected in the session and turned into failures at the end of the
        // function, after the delete.
        session.checkParentReply(reply, call);
        // Must be a copy, since comparing the buffer with itself later would show nothing.
        const std::string first = readReply(reply);
        // Other work in between: the buffer must stay as it was until it is released.
        channel.step("other events while the reply to " + call + " is held");
        // The same kind of message is sent on purpose: a component that builds its replies in one
        // shared buffer would overwrite the reply still held here.
        session.deliver(Parent{"myParam"});
        if (readReply(reply) != first) {
            channel.fail("the reply to " + call + " changed before it was released");
        }
        channel.step("the release of the reply to " + call);
        // The watch has to be set before the release, as the block is expected to be gone when
        // notify returns. From here on the reply must not be read.
        watchRelease(reinterpret_cast<const void*>(reply));
        session.notify(reply, orva_release, "the release of the reply to " + call);
        if (!released()) {
            channel.fail("the reply to " + call + " was not freed by the component when it was handed back");
        }
    }
    channel.note(std::to_string(replies) + " parent replies checked");
    if (replies == 0) {
        channel.warn("the component answered no parent message with a reply: no reply to check");
    }
    channel.step("delete");
    session.destroy();
    failEach(channel, session.parentReplyBreaches());
}

// "AS" (the documented last command) ends the destruction of `session`.
void checkLastCommand(Session& session, const Options& options, ChildChannel& channel) {
    // Holds only what arrived during destruction, so call this after destroy(). It finds a missing
    // or wrong last command; commands that follow the right one are noted by the host itself as
    // lifetime breaches.
    const std::vector<std::string>& teardown = session.host().teardown();
    const std::string& name = session.host().name();
    // The empty case is handled apart because back() on an empty vector is undefined.
    if (teardown.empty()) {
        channel.fail("nothing was sent while " + name + " was destroyed; the last command must be \"" +
                     options.lastCommand + "\"");
    } else if (teardown.back() != options.lastCommand) {
        channel.fail("the last command while " + name + " was destroyed was \"" + teardown.back() + "\", not \"" +
                     options.lastCommand + "\"");
    }
}

// Looks for state shared between instances: events are interleaved, one instance is deleted while
// another works, and a new one is made after that. The library is unloaded only when every
// component is gone, and the hosts outlive the unloading so that they can note a late command.
void lifetimeCheck(const Options& options, ChildChannel& channel) {
    const orva_factory_function factory = loadFactory(options.library, channel);
    if (factory == nullptr) {
        return;
    }
    // Two live instances and a null-host one, their events interleaved.
    channel.step("the factory of instance 1");
    Session first(factory, options.panelPath.c_str(), options.lastCommand, true, "instance 1");
    channel.step("the factory of instance 2");
    Session second(factory, options.panelPath.c_str(), options.lastCommand, true, "instance 2");
    channel.step("the factory of a null-host instance");
    Session hostless(factory, options.panelPath.c_str(), options.lastCommand, false, "the null-host instance");
    if (!first.made() || !second.made() || !hostless.made()) {
        channel.fail("the factory gave null");
        return;
    }
    // Each instance gets events from its own commands. The null-host instance has nowhere to send
    // commands to learn from, so it borrows those of instance 1.
    const std::vector<Event> firstEvents = sampleEvents(learnVocabulary(first.host().commands()));
    const std::vector<Event> secondEvents = sampleEvents(learnVocabulary(second.host().commands()));
    // Goes round the instances one event at a time. With 5 events for instance 1 and 3 for
    // instance 2, rounds 4 and 5 serve only instance 1 and the null-host instance.
    for (std::size_t i = 0; i < std::max(firstEvents.size(), secondEvents.size()); ++i) {
        for (auto [session, events] :
             {std::pair{&first, &firstEvents}, std::pair{&second, &secondEvents}, std::pair{&hostless, &firstEvents}}) {
            if (i < events->size()) {
                channel.step(session->host().name() + ": " + describe((*events)[i]));
                session->deliver((*events)[i]);
            }
        }
    }
    channel.step("delete instance 1, while instance 2 lives");
    first.destroy();
    checkLastCommand(first, options, channel);
    channel.step("the factory of instance 3, after instance 1 was deleted");
    // Made while instance 2 still lives, so anything the process shares must have survived the
    // deletion of instance 1 and still serve a newcomer.
    Session third(factory, options.panelPath.c_str(), options.lastCommand, true, "instance 3");
    if (third.made()) {
        third.deliver(Parent{"myParam"});
        channel.step("delete instance 3");
        third.destroy();
        checkLastCommand(third, options, channel);
    }
    channel.step("delete the null-host instance");
    // No last command is checked for this one, because it has no host to send it to.
    hostless.destroy();
    channel.step("an event for instance 2 after instance 1 was deleted");
    // Instance 2 must still work after two others and the null-host instance were deleted around
    // it.
    second.deliver(Parent{"myParam"});
    channel.step("delete instance 2");
    second.destroy();
    checkLastCommand(second, options, channel);
    channel.step("unloading the library (dlclose)");
    // Static destructors run inside dlclose, and only if the library really goes. If it stays, a
    // warning says that this part was not tested.
    if (!unloadLibrary()) {
        channel.warn(
            "the library stayed loaded after dlclose (it has unique symbols): its static destructors were not checked");
    }
    // Read last, because a command sent from a static destructor enters these lists only during
    // the unloading.
    for (Session* session : {&first, &second, &hostless, &third}) {
        failEach(channel, session->host().lifetimeBreaches());
    }
}

// Guard zones and fills of what the host hands in, and the guarded heap's breaches.
void memoryCheck(const Options& options, ChildChannel& channel) {
    const std::unique_ptr<Session> started = startSession(options, channel);
    if (started == nullptr) {
        return;
    }
    Session& session = *started;
    // A sanitizer watches the host's own records better than guard zones can.
    if (allocationCounting()) {
        // Has to come before the first event, since it governs what later deliveries hand to the
        // component.
        session.guardHandedIn();
    }
    const Vocabulary vocabulary = learnVocabulary(session.host().commands());
    std::vector<Event> events = sampleEvents(vocabulary);
    // Each event again, so that a record kept from the first round is read in the second.
    const std::vector<Event> again = events;
    // The copy above is needed: a vector's own elements may not be the source of an insert into
    // that same vector, as growing it would invalidate the iterators.
    events.insert(events.end(), again.begin(), again.end());
    // Called after every event, so a breach is reported with the event that was being handled when
    // it came to light.
    const auto heapBreaches = [&](const std::string& during) {
        for (const std::string& breach : takeHeapBreaches()) {
            channel.fail(breach + " during " + during);
        }
    };
    for (const Event& event : events) {
        channel.step(describe(event));
        session.deliver(event);
        heapBreaches(describe(event));
    }
    channel.step("delete");
    session.destroy();
    heapBreaches("delete");
    // Two places hold breaches: the session's list and the host's, where commands carrying fill
    // bytes end up.
    failEach(channel, session.memoryBreaches());
    failEach(channel, session.host().memoryBreaches());
    if (!allocationCounting()) {
        channel.note("the heap is AddressSanitizer's: it reports what the heap guard zones would");
    }
}

// A button payload with `parts` parts, each "p", beyond the 32 a layout holds when
// `parts` is 33 (the count says 33).
struct PartsRecord {
    // record.payload points into this same object, so a copy would still refer to the original's
    // layout. Keep the object alive and in place for as long as the word from data() is in use.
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

// After start-up nothing in this body calls fail: the component passes by getting through all the
// input and the delete without bringing the child down. Each step is named first so that a crash
// points to its record.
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
    // Takes up to 8 known slots; the min keeps the end iterator inside the vector when there are
    // fewer.
    std::vector<std::pair<int32_t, int32_t>> slots(
        vocabulary.slots.begin(),
        vocabulary.slots.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(8, vocabulary.slots.size())));
    // An extreme pair the component is unlikely to know, and the only one left when it showed no
    // slots. With 2 known slots the loops below send 3 x 3 = 9 revertives.
    slots.emplace_back(INT_MIN, INT_MAX);
    for (const auto& [device, index] : slots) {
        for (const std::string& text : texts) {
            const Revertive revertive{device, index, 1, text};
            channel.step(describe(revertive));
            session.deliver(revertive);
        }
    }
    // Uses a real control where there is one, so that a row with one bad id still has a valid
    // other id and gets further into the component's lookup.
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
    // 32 fills the array exactly, the largest valid count. With 33 the array is still 32 long and
    // only the count is too high, so a component that trusts the count reads beyond the parts.
    for (const int parts : {32, 33}) {
        const std::string call = "button payload with " + std::to_string(parts) + " parts";
        channel.step(call);
        const PartsRecord record(parts);
        session.notify(record.data(), orva_button, call);
    }
    channel.step("delete");
    session.destroy();
}

// One construct/destroy cycle with the sample events and a random session's.
void cycle(orva_factory_function factory, const Options& options, ChildChannel& channel, int number) {
    channel.step("construct/destroy cycle " + std::to_string(number));
    Session session(factory, options.panelPath.c_str(), options.lastCommand);
    if (!session.made()) {
        return;
    }
    constexpr std::size_t randomEvents = 50;
    const Vocabulary vocabulary = learnVocabulary(session.host().commands());
    std::vector<Event> events = sampleEvents(vocabulary);
    // The same seed in every cycle makes the cycles do the same work as long as the vocabulary is
    // the same, which is what lets their heap growth be compared.
    const std::vector<Event> random = randomSession(vocabulary, options.seed, randomEvents);
    events.insert(events.end(), random.begin(), random.end());
    for (const Event& event : events) {
        session.deliver(event);
    }
    session.destroy();
}

// Uses LeakSanitizer when this program has it and otherwise counts heap blocks itself. The first
// way judges all cycles together at the end, the second judges each measured cycle.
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
    // Five cycles run in all; cycles 1 and 2 are discarded and 3, 4 and 5 are recorded.
    constexpr int measured = 3;
    std::vector<std::int64_t> growth;
    for (int i = 1; i <= warmUp + measured; ++i) {
        startCounting();
        // The vectors and the Session that cycle makes are gone when it returns, inside the
        // counted span, so they cancel out and do not look like growth.
        cycle(factory, options, channel, i);
        stopCounting();
        if (i > warmUp) {
            growth.push_back(liveBlocks());
        }
    }
    // Fails only when every measured cycle grew: 1, 1, 1 is a leak, while 3, 0, 2 passes because a
    // lasting leak would show in each cycle. The list has three entries here, so all_of is not
    // true merely for want of any.
    if (std::all_of(growth.begin(), growth.end(), [](std::int64_t blocks) { return blocks > 0; })) {
        std::string counts;
        for (std::int64_t blocks : growth) {
            counts += (counts.empty() ? "" : ", ") + std::to_string(blocks);
        }
        channel.fail("each construct/destroy cycle leaves heap blocks allocated (malloc, realloc or operator new): " +
                     counts);
    }
    channel.note("heap blocks counted across " + std::to_string(warmUp + measured) + " construct/destroy cycles");
}

// The fourth item of a row quotes the interface text, and promiseLine finds a quote only when it
// matches letter for letter. Rewording the interface therefore means changing the quote here as
// well.
const std::array catalogue{
    Check{"library", 1, "exports only the undecorated factory, carries the identification text, loads",
          "The one function a component library exports, undecorated.", inChild<libraryCheck>},
    Check{"construction", 1, "factory with a null host, null, empty, quoted, %1 and 4 KB paths; delete after each",
          "`path` is the panel folder put before panel file names (may be null or empty)", inChild<constructionCheck>},
    Check{"message-types", 2,
          "types -1 to 8, INT_MIN and INT_MAX with null and non-null data, answered as the interface states",
          "anything else is ignored and answered with 0", inChild<messageTypesCheck>},
    Check{"calls", 2, "every command parsed by orva-host's parser, NUL-terminated, never null, from the host's thread",
          "The text follows the host's command grammar", inChild<callsCheck>},
    Check{
        "query-replies", 3,
        "every query reply handed back once before the next command, unchanged, never a foreign one, never read after",
        "the component hands every non-null reply back with orva_release exactly once", inChild<queryRepliesCheck>},
    Check{"parent-replies", 3,
          "each parent reply NUL-terminated inside its allocation, readable until released, freed on release",
          "the component frees it with the matching one when it is handed back", inChild<parentRepliesCheck>},
    Check{"lifetime", 4,
          "two live instances and a null-host one, interleaved; each ends with its own last command; "
          "no call after delete or at dlclose",
          "only while a call of the host into it (the factory, notify, the destructor) is in progress",
          inChild<lifetimeCheck>},
    Check{"odd-records", 5,
          "revertive texts empty, 64 KB, not UTF-8; button ids null, empty, 64 KB; payloads of 32 and 33 parts",
          "The component reads a null text or payload pointer as the empty text.", inChild<oddRecordsCheck>},
    Check{"memory", 5,
          "records and texts read or written only inside their bounds and during their call; the heap kept intact",
          "never read before its start or past its NUL", inChild<memoryCheck>},
    Check{"leaks", 6,
          "nothing leaked across construct/destroy cycles with valued buttons and random events "
          "(LeakSanitizer, else counted heap blocks)",
          "making and destroying components does not grow the heap", inChild<leaksCheck>},
    Check{"random-sessions", 7,
          "seeded random sessions of what the component uses: 5 of 100 events at level 7, 20 of 400 at 10",
          "A component takes any sequence of the events below, in any order.",
          [](const Options& options) {
              // Each level above 6 adds five sessions and 100 events to each.
              const int scale = std::max(1, options.level - 6);
              // Level 8 gives scale 2, so 10 sessions of 200 events. A level of 6 or less still
              // gives scale 1 and so the smallest run.
              return runRandomSessions(options, 5 * scale, std::size_t{100} * static_cast<std::size_t>(scale));
          }},
};

}  // namespace

// The span refers to an array that lives as long as the process, so callers may keep it.
std::span<const Check> checkCatalogue() { return catalogue; }

// Returns the line, counted from 1, on which the promise begins, or 0 when the text does not hold
// it. flat and lines grow in step, so that lines[i] is the line flat[i] came from.
int promiseLine(std::string_view promise) {
    // The header's comment text on one line, each character with the line it is on, so
    // that a promise wrapped over lines is found.
    const std::string_view text = interfaceText();
    std::string flat;
    std::vector<int> lines;
    int line = 1;
    for (std::size_t from = 0; from < text.size(); ++line) {
        std::size_t end = text.find('\n', from);
        // A last line without a newline ends at the end of the text; `from` then passes the size
        // and the loop stops.
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view content = text.substr(from, end - from);
        // Only what follows the first "//" is kept, which drops code in front of a trailing
        // comment. A line without a comment stays in whole.
        if (const std::size_t comment = content.find("//"); comment != std::string_view::npos) {
            content.remove_prefix(comment + 2);
        }
        while (!content.empty() && content.front() == ' ') {
            content.remove_prefix(1);
        }
        if (!flat.empty()) {
            flat += ' ';
            lines.push_back(line);
        }
        flat += content;
        lines.insert(lines.end(), content.size(), line);
        from = end + 1;
    }
    const std::size_t at = flat.find(promise);
    return at == std::string::npos ? 0 : lines[at];
}

}  // namespace orva::validate
