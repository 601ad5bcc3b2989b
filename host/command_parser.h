// Parsing of the command and query texts a component sends the host (message type 0)
// into typed commands (host_command.h).
//
// A text is two upper-case letters and then fields, each after exactly one space. A
// field is a signed decimal number that fits in 32 bits ("-3", never "+3"), or a text
// between single quotes. A quoted text holds no quote (the component sends a "'" inside
// a field as "`"), so the first quote after the opening one closes it. The registration
// commands may end with the field 'ADD'. Which fields each command takes is stated once,
// in internal/command_grammar.h.
//
//   parseHostCommand("GR 301 39 41 'ADD'") gives GpiRegister{301, 39, 41, true}.
//   parseHostCommand("TP 'text=CAM 1' '2' 'Video_to_Line'") gives
//     TextPut{"text", "CAM 1", "2", "Video_to_Line"}.
//   parseHostCommand("RR 12 x 3") gives the error
//     "field 2 is not a 32-bit decimal number: 'x'".
//   parseHostCommand("RR 1 2") gives the error
//     "RR takes 3 or more fields (RR device first last ['ADD']), got 2".
//
// The command's texts are views of `text`: it must outlive the command.
//
// Pure: no state, no host; any text (null included) gives a command or an error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "host/host_command.h"

namespace orva::host {

// Longer texts are refused unread: no command of the protocol comes near it.
inline constexpr std::size_t maxCommandLength = 65536;

// A command, or the reason the text is malformed.
using ParsedCommand = std::variant<HostCommand, std::string>;

ParsedCommand parseHostCommand(std::string_view text);

// The two letters of a command, e.g. "GS" for a GpiSet.
std::string_view commandLetters(const HostCommand& command);
// A command's usage as the grammar states it, e.g. "IW device 'value' index flag".
std::string commandUsage(const HostCommand& command);
// The text a component sends for the command: parsing it gives c again.
std::string commandText(const HostCommand& command);

}  // namespace orva::host
