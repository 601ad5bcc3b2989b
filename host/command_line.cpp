/*
 * Turns argv into a decision for the program: go on, or end with a status. CLI11 does the parsing,
 * while parseCommandLine catches what it throws and frames the message with the program's name and
 * a pointer to --help. Words that CLI11 leaves over are worded by unexpected(), and a validator
 * from wholeNumberFrom reports a bad value through CLI11's own parse error.
 */
#include "host/command_line.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "host/internal/near_names.h"
#include "orva_version.h"

namespace orva::host {
namespace {

// The option names a mistyped one is compared with: "--virtual-time", "-h".
std::vector<std::string> optionNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
        for (const std::string& name : option->get_snames()) {
            names.push_back("-" + name);
        }
    }
    return names;
}

// Cuts a value off before the comparison: '--virtaul-time=5' is reported and compared as
// '--virtaul-time'. Without a '=' find gives npos and substr keeps the whole word.
std::string unexpected(const CLI::App& app, const std::string& word) {
    if (word.starts_with("-")) {
        const std::string name = word.substr(0, word.find('='));
        return "unknown option '" + name + "'" + detail::didYouMean(name, optionNames(app));
    }
    return "unexpected argument '" + word + "'";
}

}  // namespace

void addVersionFlag(CLI::App& app, const std::string& program) {
    app.set_version_flag("--version", program + " " + releaseVersion, "print the program's name and release and end");
}

CLI::Validator wholeNumberFrom(long long lowest, long long highest) {
    const std::string range = std::to_string(lowest) + " to " + std::to_string(highest);
    return CLI::Validator(
        [lowest, highest, range](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, failure] = std::from_chars(text.data(), end, value);
            // The whole text must be used up: '12x' stops at the x. An overflowing number sets
            // failure, so value is compared only after a full read.
            if (failure != std::errc() || stop != end || value < lowest || value > highest) {
                return "'" + text + "' is not a whole number from " + range;
            }
            return {};
        },
        "NUMBER " + range);
}

std::optional<int> parseCommandLine(CLI::App& app, int argc, const char* const* argv, const std::string& program,
                                    std::ostream& out, std::ostream& error) {
    const std::string help = " (" + program + " --help lists the options)";
    // Makes CLI11 leave unknown words in remaining() instead of throwing, so that they get the
    // wording of unexpected() below.
    app.allow_extras();
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {  // --help, --version
        return app.exit(done, out, error);
    } catch (const CLI::ParseError& failure) {
        error << program << ": " << failure.what() << help << '\n';
        return 2;
    }
    if (const std::vector<std::string> rest = app.remaining(); !rest.empty()) {
        error << program << ": " << unexpected(app, rest.front()) << help << '\n';
        return 2;
    }
    return std::nullopt;
}

}  // namespace orva::host
