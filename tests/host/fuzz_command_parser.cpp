// Any text gives a command or an error; a command's letters are its first two
// characters, and the text the grammar writes for it parses back to the same command.
// The one-step dispatch agrees with a plain walk over the grammar's rows: the letters
// are unknown exactly when no row has them. The parser's quick pass gives what its
// careful pass, the reference, gives: the same command or the same error.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "host/command_parser.h"
#include "host/internal/careful_command_parser.h"
#include "host/internal/command_grammar.h"

namespace {

bool grammarHasLetters(std::string_view letters) {
    return std::apply([&](const auto&... rule) { return ((rule.letters == letters) || ...); },
                      orva::host::detail::grammar);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace orva::host;
    const ParsedCommand parsed = parseHostCommand(text);
    if (!(parsed == detail::parseHostCommandCarefully(text))) {
        __builtin_trap();
    }
    const auto* command = std::get_if<HostCommand>(&parsed);
    if (command == nullptr) {
        const std::string& error = std::get<std::string>(parsed);
        const bool unknown = error.starts_with("unknown command ");
        if (unknown && grammarHasLetters(text.substr(0, 2))) {
            __builtin_trap();
        }
        if (!unknown && error.starts_with(std::string(text.substr(0, 2)) + " takes ") &&
            !grammarHasLetters(text.substr(0, 2))) {
            __builtin_trap();
        }
        return 0;
    }
    if (commandLetters(*command) != text.substr(0, 2)) {
        __builtin_trap();
    }
    const std::string written = commandText(*command);  // the command's texts are views of it
    const ParsedCommand again = parseHostCommand(written);
    if (!std::holds_alternative<HostCommand>(again) || !(std::get<HostCommand>(again) == *command)) {
        __builtin_trap();
    }
    return 0;
}
