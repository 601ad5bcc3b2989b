#include "validate/validation_run.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

namespace orva::validate {

namespace {
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

std::size_t failedCount(const std::vector<CheckResult>& results) {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](const CheckResult& r) { return !r.verdict.passed(); }));
}
}  // namespace

std::vector<CheckResult> runChecks(const Options& options, std::ostream& progress, bool terminal) {
    std::vector<const Check*> chosen;
    for (const Check& check : checkCatalogue()) {
        if (check.level <= options.level) {
            chosen.push_back(&check);
        }
    }
    std::vector<CheckResult> results;
    const std::string total = std::to_string(chosen.size());
    for (const Check* check : chosen) {
        std::string number = std::to_string(results.size() + 1);
        number = "[" + std::string(total.size() - std::min(total.size(), number.size()), ' ') + number + "/" + total + "]";
        if (terminal) {
            progress << number << " running " << check->name << "..." << std::flush;
        }
        const auto started = std::chrono::steady_clock::now();
        CheckResult result{std::string(check->name), check->level, std::string(check->description), check->run(options),
                           {}};
        result.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        if (terminal) {
            progress << "\r\033[K";
        }
        progress << number << (result.verdict.passed() ? " PASS " : " FAIL ") << result.name << " ("
                 << result.took.count() << " ms)\n";
        for (const std::string& failure : result.verdict.failures) {
            progress << "        " << failure << "\n";
        }
        progress << std::flush;
        results.push_back(std::move(result));
    }
    return results;
}

std::string tally(const std::vector<CheckResult>& results) {
    const std::size_t failed = failedCount(results);
    return std::to_string(results.size() - failed) + " passed, " + std::to_string(failed) + " failed";
}

std::string writeJunit(const std::string& path, const Options& options, const std::vector<CheckResult>& results) {
    pugi::xml_document document;
    pugi::xml_node suites = document.append_child("testsuites");
    pugi::xml_node suite = suites.append_child("testsuite");
    suite.append_attribute("name") = ("orva-validate " + options.library).c_str();
    suite.append_attribute("tests") = static_cast<unsigned long long>(results.size());
    suite.append_attribute("failures") = static_cast<unsigned long long>(failedCount(results));
    for (const CheckResult& result : results) {
        pugi::xml_node testcase = suite.append_child("testcase");
        testcase.append_attribute("name") = result.name.c_str();
        testcase.append_attribute("classname") = ("level" + std::to_string(result.level)).c_str();
        testcase.append_attribute("time") = static_cast<double>(result.took.count()) / 1000.0;
        if (!result.verdict.passed()) {
            pugi::xml_node failure = testcase.append_child("failure");
            failure.append_attribute("message") = result.verdict.failures.front().c_str();
            failure.text() = joined(result.verdict.failures).c_str();
        }
        const std::string out = joined(result.verdict.notes) +
                                (result.verdict.output.empty() ? "" : "\n" + result.verdict.output);
        if (!out.empty()) {
            testcase.append_child("system-out").text() = out.c_str();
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
                          {"passed", result.verdict.passed()},
                          {"milliseconds", result.took.count()},
                          {"failures", result.verdict.failures},
                          {"notes", result.verdict.notes},
                          {"output", result.verdict.output}});
    }
    const std::size_t failed = failedCount(results);
    const nlohmann::json report{{"library", options.library},
                                {"level", options.level},
                                {"seed", options.seed},
                                {"passed", results.size() - failed},
                                {"failed", failed},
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
