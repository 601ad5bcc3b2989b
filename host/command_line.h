// The command lines of orva-host and orva-validate: the options are CLI11's, the words
// are the program's own. Every message starts with the program's name, an unknown
// option gets a suggestion, a bad value names its option, and usage errors end the run
// with status 2:
//
//   orva-host --virtaul-time     orva-host: unknown option '--virtaul-time'; did you mean
//                                '--virtual-time'? (orva-host --help lists the options)
//   orva-host --workstation abc  orva-host: --workstation: 'abc' is not a whole number
//                                from 0 to 65535 (orva-host --help lists the options)
//   orva-host --version          orva-host 4.8.6
//
// Host thread only; nothing here keeps a pointer past the call.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

namespace orva::host {

// Adds --version, printing "<program> <release>". Call before parseCommandLine.
void addVersionFlag(CLI::App& app, const std::string& program);

// A validator for a whole number from `lowest` to `highest`; its message is the one
// above. Use it in place of CLI::Range, whose words are not ours.
CLI::Validator wholeNumberFrom(long long lowest, long long highest);

// Parses the command line. Nothing when the program goes on; otherwise the status to
// end with: 0 after --help or --version (printed to `out`), 2 after a usage error
// (printed to `error`).
std::optional<int> parseCommandLine(CLI::App& app, int argc, const char* const* argv, const std::string& program,
                                    std::ostream& out, std::ostream& error);

}  // namespace orva::host
