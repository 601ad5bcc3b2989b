// Parsing of the command and query texts a component sends the host (message type 0).
//
// A text is two upper-case letters and then fields, each after exactly one space. A
// field is a signed decimal number that fits in 32 bits ("-3", never "+3"), or a text
// between single quotes. A quoted text holds no quote (the component sends a "'" inside
// a field as "`"), so the first quote after the opening one closes it. The registration
// commands may end with the field 'ADD'.
//
//   parseHostCommand("GR 301 39 41 'ADD'") gives GpiRegister, numbers {301, 39, 41}, add.
//   parseHostCommand("TP 'text=CAM 1' '2' 'Video_to_Line'") gives TextPut, texts
//     {"2", "Video_to_Line"}, property "text", value "CAM 1".
//   parseHostCommand("RR 12 x 3") gives the error
//     "field 2 is not a 32-bit decimal number: 'x'".
//
// Pure: no state, no host; any text (null included) gives a command or an error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class CommandKind {
    RouterRegister,    // RR device first last ['ADD']
    RouterPoll,        // RP device first last
    RouterUnregister,  // RU device
    InfoRegister,      // IR device first last ['ADD']
    InfoPoll,          // IP device first last
    InfoUnregister,    // IU device
    InfoWrite,         // IW device 'value' index flag
    GpiRegister,       // GR device first last ['ADD']
    GpiPoll,           // GP device first last
    GpiUnregister,     // GU device
    GpiSet,            // GS device index state flag
    Timer,             // ET timer [period]: with a period starts, without stops
    ControlEnable,     // CE 'panel' 'control'
    ControlDisable,    // CD 'panel' 'control'
    TextPut,           // TP 'property=value' 'panel' 'control'
    PanelInit,         // PI 'panel' 'file' ['extra']
    PanelShow,         // PS 'panel' 'file' ['extra']
    PanelRemove,       // PR 'panel'
    Teardown,          // AS
    DeviceQuery,       // SD 'instance'
    ControlQuery,      // XI 'panel' 'filter'
    PropertyQuery,     // TG 'panel' 'control' 'property'
};

// A well-formed command. `numbers` and `texts` hold the numeric and the quoted fields,
// each in the order they appear. For TextPut the first text field is cut at its first
// "=" into `property` and `value` and is not in `texts`.
struct HostCommand {
    CommandKind kind{};
    std::vector<int> numbers;
    std::vector<std::string> texts;
    bool add = false;      // registration with 'ADD'
    std::string property;  // TextPut only
    std::string value;     // TextPut only
};

// Longer texts are refused unread: no command of the protocol comes near it.
inline constexpr std::size_t maxCommandLength = 65536;

// A command, or the reason the text is malformed.
using ParsedCommand = std::variant<HostCommand, std::string>;

ParsedCommand parseHostCommand(std::string_view text);

// The two letters of a kind, e.g. "GS" for GpiSet.
std::string_view commandLetters(CommandKind kind);
