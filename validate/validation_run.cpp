#include "validate/validation_run.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "host/internal/near_names.h"
#include "validate/library_file.h"
#include "validate/memory_probe.h"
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
        case Outcome::Pass: return "PASS";
        case Outcome::Warn: return "WARN";
        case Outcome::Skip: return "SKIP";
        case Outcome::Fail: return "FAIL";
    }
    return "?";
}

struct Task {
    const Check* check;
    int round;
    bool skipped;  // by --skip
};

std::vector<Task> plan(const Options& options, const RunOptions& run) {
    std::vector<const Check*> chosen;
    for (const Check& check : checkCatalogue()) {
        const bool named = std::find(run.only.begin(), run.only.end(), check.name) != run.only.end();
        if (run.only.empty() ? check.level <= options.level : named) {
            chosen.push_back(&check);
        }
    }
    if (run.randomise) {
        std::mt19937_64 engine(options.seed);
        std::shuffle(chosen.begin(), chosen.end(), engine);
    }
    std::vector<Task> tasks;
    for (int round = 1; round <= run.repeat; ++round) {
        for (const Check* check : chosen) {
            const bool skipped = std::find(run.skip.begin(), run.skip.end(), check->name) != run.skip.end();
            tasks.push_back(Task{check, round, skipped});
        }
    }
    return tasks;
}

CheckResult perform(const Options& options, const Task& task) {
    CheckResult result{std::string(task.check->name), task.check->level, std::string(task.check->description), {}, {}, {},
                       {}};
    if (task.round > 1) {
        result.name += " (round " + std::to_string(task.round) + ")";
    }
    if (task.skipped) {
        result.outcome = Outcome::Skip;
        result.skipReason = "skipped by --skip";
        return result;
    }
    Options roundOptions = options;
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
    const bool repeats = !verdict.causes.empty() && verdict.failures.size() == verdict.causes.size() &&
                         std::all_of(verdict.causes.begin(), verdict.causes.end(),
                                     [&](const std::string& cause) { return causes.contains(cause); });
    if (repeats) {
        result.outcome = Outcome::Skip;
        result.skipReason = "repeats the failure of " + causes[verdict.causes.front()] + " (" + verdict.causes.front() + ")";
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
    const std::vector<std::string>& lines = result.outcome == Outcome::Fail ? result.verdict.failures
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
    const LibraryFile file = readLibraryFile(options.library);
    if (!file.error.empty()) {
        return file.error;
    }
    if (file.sanitized && !leakSanitizer()) {
        return "'" + options.library + "' is built with AddressSanitizer; run an orva-validate built with it";
    }
    const ChildOutcome outcome = runInChild([&](ChildChannel& channel) { loadFactory(options.library, channel); },
                                            options.limits);
    const std::vector<std::string> failures = outcome.failures();
    if (failures.empty()) {
        return std::nullopt;
    }
    return failures.front();
}

std::vector<CheckResult> runChecks(const Options& options, const RunOptions& run, std::ostream& progress,
                                   bool terminal) {
    const std::vector<Task> tasks = plan(options, run);
    if (!run.outputDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(run.outputDir, error);
    }
    std::vector<std::optional<CheckResult>> done(tasks.size());
    std::mutex lock;
    std::condition_variable finished;
    std::size_t next = 0;
    const auto worker = [&] {
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard guard(lock);
                if (next == tasks.size()) {
                    return;
                }
                index = next++;
            }
            CheckResult result = perform(options, tasks[index]);
            const std::lock_guard guard(lock);
            done[index] = std::move(result);
            finished.notify_all();
        }
    };
    const bool alone = run.jobs <= 1 || inProcess();
    std::vector<std::thread> workers;
    if (!alone) {
        for (int i = 0; i < std::min<int>(run.jobs, static_cast<int>(tasks.size())); ++i) {
            workers.emplace_back(worker);
        }
    }

    std::vector<CheckResult> results;
    std::map<std::string, std::string> causes;
    const std::string total = std::to_string(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        std::string number = std::to_string(i + 1);
        number = "[" + std::string(total.size() - std::min(total.size(), number.size()), ' ') + number + "/" + total + "]";
        if (alone) {
            if (terminal && !tasks[i].skipped) {
                progress << number << " running " << tasks[i].check->name << "..." << std::flush;
            }
            done[i] = perform(options, tasks[i]);
            if (terminal && !tasks[i].skipped) {
                progress << "\r\033[K";
            }
        } else {
            std::unique_lock guard(lock);
            finished.wait(guard, [&] { return done[i].has_value(); });
        }
        CheckResult result = std::move(*done[i]);
        skipRepeats(result, causes);
        show(result, number, run, progress);
        writeLog(result, run, progress);
        results.push_back(std::move(result));
    }
    for (std::thread& thread : workers) {
        thread.join();
    }
    return results;
}

std::string tally(const std::vector<CheckResult>& results) {
    return std::to_string(counted(results, Outcome::Pass)) + " passed, " + std::to_string(counted(results, Outcome::Warn)) +
           " warned, " + std::to_string(counted(results, Outcome::Skip)) + " skipped, " +
           std::to_string(counted(results, Outcome::Fail)) + " failed";
}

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
            if (byte < 0x20 && byte != '\t' && byte != '\n') {
                escaped(byte);
            } else if (byte == 0x7f) {
                escaped(byte);
            } else {
                safe += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        // A lead byte, its continuation bytes, and the smallest and largest code point of
        // that length (overlong forms, surrogates and points past U+10FFFF are not UTF-8).
        const std::size_t length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte < 0xE0 ? 2 : 0;
        bool valid = length > 0 && i + length <= text.size();
        std::uint32_t point = length == 2 ? byte & 0x1Fu : length == 3 ? byte & 0x0Fu : byte & 0x07u;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3Fu);
        }
        valid = valid && !(length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) &&
                !(length == 4 && (point < 0x10000 || point > 0x10FFFF)) && !(point >= 0x80 && point < 0xA0);
        if (!valid) {
            escaped(byte);
            ++i;
            continue;
        }
        safe.append(text, i, length);
        i += length;
    }
    return safe;
}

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
