// Any text gives a command or an error; a command's letters are its first two characters.
#include <cstdint>
#include <string_view>

#include "host/command_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedCommand parsed = parseHostCommand(text);
    if (const auto* command = std::get_if<HostCommand>(&parsed);
        command && commandLetters(command->kind) != text.substr(0, 2)) {
        __builtin_trap();
    }
    return 0;
}
