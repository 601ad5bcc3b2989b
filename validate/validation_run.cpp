/*
 * Chooses checks from the catalogue, runs them, and writes what came of them to the progress
 * stream, to log files and to JUnit and JSON reports. runChecks() turns the options into a list of
 * tasks, then performs them one after another in this process or hands them to forked runners that
 * send their results back through pipes. Either way the results are taken up in the order of the
 * tasks, since skipRepeats() judges a failure by the causes of those before it. unknownCheck() and
 * loadFailure() need no results and can be asked beforehand.
 */
#include "validate/validation_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "host/internal/near_names.h"
#include "validate/library_file.h"
#include "validate/memory_probe.h"
#include "validate/result_wire.h"
#include "validate/session.h"

namespace orva::validate {

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

std::size_t counted(const std::vector<CheckResult>& results, Outcome outcome) {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [&](const CheckResult& r) { return r.outcome == outcome; }));
}

const char* label(Outcome outcome) {
    switch (outcome) {
    case Outcome::Pass:
        return "PASS";
    case Outcome::Warn:
        return "WARN";
    case Outcome::Skip:
        return "SKIP";
    case Outcome::Fail:
        return "FAIL";
    }
    return "?";
}

// One check in one round. The check pointer leads into the catalogue, whose entries have to
// outlive the tasks.
struct Task {
    const Check* check;
    int round;
    bool skipped;  // by --skip
};

std::vector<Task> plan(const Options& options, const RunOptions& run) {
    std::vector<const Check*> chosen;
    for (const Check& check : checkCatalogue()) {
        const bool named = std::find(run.only.begin(), run.only.end(), check.name) != run.only.end();
        // A name in run.only overrides the level: at level 1 a level 3 check is left out, but it
        // is chosen when named. An unknown name matches nothing here.
        if (run.only.empty() ? check.level <= options.level : named) {
            chosen.push_back(&check);
        }
    }
    if (run.randomise) {
        // The shuffle comes before the rounds are laid out, so every round has the same order, and
        // the same seed gives that order again.
        std::mt19937_64 engine(options.seed);
        std::shuffle(chosen.begin(), chosen.end(), engine);
    }
    std::vector<Task> tasks;
    for (int round = 1; round <= run.repeat; ++round) {
        for (const Check* check : chosen) {
            // A skipped check stays in the list, so it keeps its number and turns up in the
            // reports as skipped.
            const bool skipped = std::find(run.skip.begin(), run.skip.end(), check->name) != run.skip.end();
            tasks.push_back(Task{check, round, skipped});
        }
    }
    return tasks;
}

// The result of a task before it ran: its name, level and description.
CheckResult named(const Task& task) {
    CheckResult result{
        std::string(task.check->name), task.check->level, std::string(task.check->description), {}, {}, {}, {}};
    // Round 2 of a check x is named "x (round 2)"; writeLog() builds file names from this, so
    // rounds do not overwrite one another.
    if (task.round > 1) {
        result.name += " (round " + std::to_string(task.round) + ")";
    }
    return result;
}

CheckResult perform(const Options& options, const Task& task) {
    CheckResult result = named(task);
    if (task.skipped) {
        result.outcome = Outcome::Skip;
        result.skipReason = "skipped by --skip";
        return result;
    }
    Options roundOptions = options;
    // Round 1 keeps the seed and round 3 adds 2000. A check that counts up from its seed, as the
    // random sessions do, can thus use 1000 seeds before it meets those of the next round.
    roundOptions.seed += 1000 * static_cast<std::uint64_t>(task.round - 1);
    const auto started = std::chrono::steady_clock::now();
    result.verdict = task.check->run(roundOptions);
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    result.outcome = !result.verdict.passed()           ? Outcome::Fail
                     : !result.verdict.warnings.empty() ? Outcome::Warn
                                                        : Outcome::Pass;
    return result;
}

// A failed check whose every failure is a root cause an earlier check failed with.
void skipRepeats(CheckResult& result, std::map<std::string, std::string>& causes) {
    if (result.outcome != Outcome::Fail) {
        return;
    }
    const Verdict& verdict = result.verdict;
    // The counts must match because a failure without a cause could be something new: two failures
    // with one known cause stay a Fail.
    const bool repeats = !verdict.causes.empty() && verdict.failures.size() == verdict.causes.size() &&
                         std::all_of(verdict.causes.begin(), verdict.causes.end(),
                                     [&](const std::string& cause) { return causes.contains(cause); });
    if (repeats) {
        // The verdict is left in place, so the JSON report still lists the failures of a check
        // that now counts as skipped.
        result.outcome = Outcome::Skip;
        result.skipReason =
            "repeats the failure of " + causes[verdict.causes.front()] + " (" + verdict.causes.front() + ")";
        return;
    }
    for (const std::string& cause : verdict.causes) {
        causes.emplace(cause, result.name);
    }
}

void show(const CheckResult& result, const std::string& number, const RunOptions& run, std::ostream& progress) {
    progress << number << " " << label(result.outcome) << " " << result.name;
    if (result.outcome == Outcome::Skip) {
        progress << ": " << result.skipReason << "\n";
    } else {
        progress << " (" << result.took.count() << " ms)\n";
    }
    const std::vector<std::string>& lines = result.outcome == Outcome::Fail   ? result.verdict.failures
                                            : result.outcome == Outcome::Warn ? result.verdict.warnings
                                                                              : std::vector<std::string>{};
    for (const std::string& line : lines) {
        progress << "        " << xmlSafe(line) << "\n";
    }
    if (run.verbose && !result.verdict.log.empty()) {
        progress << result.verdict.log << (result.verdict.log.back() == '\n' ? "" : "\n");
    }
    progress << std::flush;
}

void writeLog(const CheckResult& result, const RunOptions& run, std::ostream& progress) {
    if (run.outputDir.empty() || result.outcome == Outcome::Skip) {
        return;
    }
    std::string file = result.name;
    std::replace(file.begin(), file.end(), ' ', '_');
    const std::filesystem::path path = std::filesystem::path(run.outputDir) / (file + ".log");
    std::ofstream out(path, std::ios::binary);
    out << result.verdict.log;
    if (!out) {
        progress << "orva-validate: cannot write '" << path.string() << "'\n";
    }
}

}  // namespace

std::optional<std::string> unknownCheck(const std::string& name) {
    std::vector<std::string> names;
    for (const Check& check : checkCatalogue()) {
        names.emplace_back(check.name);
    }
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        return std::nullopt;
    }
    return "no check '" + name + "'" + host::detail::didYouMean(name, names) + " (--list lists them)";
}

std::optional<std::string> loadFailure(const Options& options) {
    // The file is looked at before the trial load, so an unreadable one or a sanitizer mismatch is
    // answered without starting a child.
    const LibraryFile file = readLibraryFile(options.library);
    if (!file.error.empty()) {
        return file.error;
    }
    if (file.sanitized && !leakSanitizer()) {
        return "'" + options.library + "' is built with AddressSanitizer; run an orva-validate built with it";
    }
    // The factory is dropped, since a failed load is told to the channel and comes back among the
    // outcome's failures.
    const ChildOutcome outcome =
        runInChild([&](ChildChannel& channel) { loadFactory(options.library, channel); }, options.limits);
    const std::vector<std::string> failures = outcome.failures();
    if (failures.empty()) {
        return std::nullopt;
    }
    return failures.front();
}

namespace {

// A check run in a process of its own (--jobs), so that the parent stays one thread:
// a child forked from a threaded process can find the allocator locked forever.
struct Runner {
    pid_t pid = -1;
    int fd = -1;
    std::size_t task = 0;
    std::string bytes;
};

Runner startRunner(const Options& options, const std::vector<Task>& tasks, std::size_t index) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        return Runner{-1, -1, index, {}};
    }
    // Pending stdio output is written out first, or the child would inherit a copy of it that
    // could appear twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        const std::string bytes = serialised(perform(options, tasks[index]));
        // A write may take part of the bytes: 60 of 100 taken leaves 40 for the next turn, and an
        // interrupted one counts as 0. On another error the result stays cut short, which
        // deserialise() refuses in the parent.
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t wrote = ::write(channel[1], bytes.data() + sent, bytes.size() - sent);
            if (wrote < 0 && errno != EINTR) {
                break;
            }
            sent += wrote < 0 ? 0 : static_cast<std::size_t>(wrote);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    // The parent's write end is closed by now. If it stayed open, read() would not come to end of
    // file when the child exits, and runners forked later would inherit it.
    if (pid < 0) {
        ::close(channel[0]);
        return Runner{-1, -1, index, {}};
    }
    return Runner{pid, channel[0], index, {}};
}

// The result of a runner that has closed its pipe.
CheckResult finishRunner(Runner& runner, const std::vector<Task>& tasks) {
    int status = 0;
    if (runner.pid > 0) {
        while (::waitpid(runner.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    CheckResult result = named(tasks[runner.task]);
    // The tests run from left to right. A runner that did not start is caught first, as its status
    // of 0 would look like a normal exit. The child exits with 0 even after a failed write, so
    // decoding is what catches a shortened result.
    if (runner.pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !deserialise(runner.bytes, result)) {
        result.outcome = Outcome::Fail;
        result.verdict = Verdict{};
        result.verdict.failures.push_back("the process that ran the check ended without its result (status " +
                                          std::to_string(status) + ")");
    }
    return result;
}

}  // namespace

std::vector<CheckResult> runChecks(const Options& options, const RunOptions& run, std::ostream& progress,
                                   bool terminal) {
    const std::vector<Task> tasks = plan(options, run);
    if (!run.outputDir.empty()) {
        std::error_code error;
        // An error is dropped here; a directory that is missing shows later, when writeLog()
        // cannot open its file.
        std::filesystem::create_directories(run.outputDir, error);
    }
    const bool alone = run.jobs <= 1 || inProcess();
    std::vector<std::optional<CheckResult>> done(tasks.size());
    std::vector<Runner> running;
    std::size_t started = 0;
    // Starts runners up to --jobs, then waits for one to finish.
    const auto advance = [&] {
        // With 4 jobs and 10 tasks the first call starts tasks 0 to 3, and later calls refill the
        // places of runners that have ended.
        while (running.size() < static_cast<std::size_t>(run.jobs) && started < tasks.size()) {
            running.push_back(startRunner(options, tasks, started++));
        }
        std::vector<pollfd> fds;
        fds.reserve(running.size());
        for (const Runner& runner : running) {
            fds.push_back(pollfd{runner.fd, POLLIN, 0});
        }
        // An interrupted poll falls through: revents was set to 0 above, so runners with a pipe
        // are passed over until the next call.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        // Going backwards keeps fds[i] and running[i] in step, as an erase moves just the entries
        // already visited.
        for (std::size_t i = running.size(); i-- > 0;) {
            Runner& runner = running[i];
            // POLLHUP has to count too, because a child that exits may leave the hang-up as the
            // sole event.
            if (runner.fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t got = runner.fd < 0 ? 0 : ::read(runner.fd, buffer, sizeof buffer);
            if (got > 0) {
                // One read per turn: a result of 150000 bytes needs at least three, and end of
                // file comes as a later read of 0.
                runner.bytes.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (runner.fd >= 0) {
                ::close(runner.fd);
            }
            done[runner.task] = finishRunner(runner, tasks);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    };

    std::vector<CheckResult> results;
    std::map<std::string, std::string> causes;
    const std::string total = std::to_string(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        std::string number = std::to_string(i + 1);
        // Pads to the width of the total: with 12 tasks the first is [ 1/12] and the last [12/12].
        number =
            "[" + std::string(total.size() - std::min(total.size(), number.size()), ' ') + number + "/" + total + "]";
        if (alone) {
            if (terminal && !tasks[i].skipped) {
                progress << number << " running " << tasks[i].check->name << "..." << std::flush;
            }
            done[i] = perform(options, tasks[i]);
            if (terminal && !tasks[i].skipped) {
                progress << "\r\033[K";
            }
        } else {
            // Waits for this task, while the results of later ones gather in done; a slow check
            // holds back the display, not the other runners.
            while (!done[i]) {
                advance();
            }
        }
        CheckResult result = std::move(*done[i]);
        // Comes before show() and writeLog(), which go by the outcome it may change. Running it
        // here, in task order, keeps the number of jobs from deciding which check is named as the
        // first with a cause.
        skipRepeats(result, causes);
        show(result, number, run, progress);
        writeLog(result, run, progress);
        results.push_back(std::move(result));
    }
    return results;
}

std::string tally(const std::vector<CheckResult>& results) {
    return std::to_string(counted(results, Outcome::Pass)) + " passed, " +
           std::to_string(counted(results, Outcome::Warn)) + " warned, " +
           std::to_string(counted(results, Outcome::Skip)) + " skipped, " +
           std::to_string(counted(results, Outcome::Fail)) + " failed";
}

// Copies what passes as printable text and writes a byte that does not as \x and two hex digits,
// so ESC becomes \x1b. A backslash is not escaped itself, so the output cannot be turned back with
// certainty.
std::string xmlSafe(const std::string& text) {
    std::string safe;
    const auto escaped = [&](unsigned char byte) {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02x", byte);
        safe += code;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7f) {
                escaped(byte);
            } else {
                safe += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        // A lead byte, its continuation bytes, and the smallest and largest code point of
        // that length (overlong forms, surrogates and points past U+10FFFF are not UTF-8).
        const std::size_t length = byte >= 0xF0 && byte <= 0xF4  ? 4
                                   : byte >= 0xE0                ? 3
                                   : byte >= 0xC2 && byte < 0xE0 ? 2
                                                                 : 0;
        bool valid = length > 0 && i + length <= text.size();
        // The mask takes off the length bits of the lead byte. For C3 A9 that leaves 3, and 3
        // shifted by 6 bits and joined with hex 29 gives U+00E9.
        std::uint32_t point = length == 2 ? byte & 0x1Fu : length == 3 ? byte & 0x0Fu : byte & 0x07u;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3Fu);
        }
        // The last condition also turns away the control characters U+0080 to U+009F: C2 85 comes
        // out as \xc2\x85.
        valid = valid && !(length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) &&
                !(length == 4 && (point < 0x10000 || point > 0x10FFFF)) && !(point >= 0x80 && point < 0xA0);
        if (!valid) {
            // One byte is given up and the next is judged afresh: C3 41 gives \xc3 and then A.
            escaped(byte);
            ++i;
            continue;
        }
        safe.append(text, i, length);
        i += length;
    }
    return safe;
}

// An empty return means the report was written. A warned check gets neither a failure nor a
// skipped element, so JUnit readers count it as passed, and its warnings go to system-out.
std::string writeJunit(const std::string& path, const Options& options, const std::vector<CheckResult>& results) {
    pugi::xml_document document;
    pugi::xml_node suites = document.append_child("testsuites");
    pugi::xml_node suite = suites.append_child("testsuite");
    suite.append_attribute("name") = xmlSafe("orva-validate " + options.library).c_str();
    suite.append_attribute("tests") = static_cast<unsigned long long>(results.size());
    suite.append_attribute("failures") = static_cast<unsigned long long>(counted(results, Outcome::Fail));
    suite.append_attribute("skipped") = static_cast<unsigned long long>(counted(results, Outcome::Skip));
    for (const CheckResult& result : results) {
        pugi::xml_node testcase = suite.append_child("testcase");
        testcase.append_attribute("name") = xmlSafe(result.name).c_str();
        testcase.append_attribute("classname") = ("level" + std::to_string(result.level)).c_str();
        testcase.append_attribute("time") = static_cast<double>(result.took.count()) / 1000.0;
        if (result.outcome == Outcome::Fail) {
            pugi::xml_node failure = testcase.append_child("failure");
            failure.append_attribute("message") = xmlSafe(result.verdict.failures.front()).c_str();
            failure.text() = xmlSafe(joined(result.verdict.failures)).c_str();
        } else if (result.outcome == Outcome::Skip) {
            testcase.append_child("skipped").append_attribute("message") = xmlSafe(result.skipReason).c_str();
        }
        std::vector<std::string> lines = result.verdict.warnings;
        lines.insert(lines.end(), result.verdict.notes.begin(), result.verdict.notes.end());
        const std::string out = joined(lines) + (result.verdict.output.empty() ? "" : "\n" + result.verdict.output);
        if (!out.empty()) {
            testcase.append_child("system-out").text() = xmlSafe(out).c_str();
        }
    }
    if (!document.save_file(path.c_str())) {
        return "cannot write the JUnit report '" + path + "'";
    }
    return {};
}

// An empty return means success, as in writeJunit(). Texts go in as they are, because the JSON
// library does its own escaping; the log and the causes are left out.
std::string writeJson(const std::string& path, const Options& options, const std::vector<CheckResult>& results) {
    nlohmann::json checks = nlohmann::json::array();
    for (const CheckResult& result : results) {
        checks.push_back({{"name", result.name},
                          {"level", result.level},
                          {"description", result.description},
                          {"outcome", label(result.outcome)},
                          {"passed", result.outcome != Outcome::Fail},
                          {"skipReason", result.skipReason},
                          {"milliseconds", result.took.count()},
                          {"failures", result.verdict.failures},
                          {"warnings", result.verdict.warnings},
                          {"notes", result.verdict.notes},
                          {"output", result.verdict.output}});
    }
    // Here "passed" counts the Pass results, while "passed" inside a check is also true for warned
    // and skipped ones.
    const nlohmann::json report{{"library", options.library},
                                {"level", options.level},
                                {"seed", options.seed},
                                {"passed", counted(results, Outcome::Pass)},
                                {"warned", counted(results, Outcome::Warn)},
                                {"skipped", counted(results, Outcome::Skip)},
                                {"failed", counted(results, Outcome::Fail)},
                                {"checks", checks}};
    std::ofstream out(path);
    // Invalid UTF-8 in a component's output is replaced, not thrown over.
    out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
        return "cannot write the JSON report '" + path + "'";
    }
    return {};
}

}  // namespace orva::validate
