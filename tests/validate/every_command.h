// One text of every command kind a component may send, "AS" aside (it ends a component):
// the start-up of the faulty component's every_command build. every_command_test.cpp
// shows that the host's parser takes each and that together they cover every kind.
#pragma once

#include <array>

inline constexpr std::array everyCommand{
    "RR 101 1 2",
    "RP 101 1 2",
    "RU 101",
    "IR 201 1 2 'ADD'",
    "IP 201 1 2",
    "IU 201",
    "IW 201 'x' 1 0",
    "GR 301 1 2",
    "GP 301 1 2",
    "GU 301",
    "GS 301 1 1 0",
    "ET 1 100",
    "CE '1' 'Btn'",
    "CD '1' 'Btn'",
    "TP 'text=x' '1' 'Btn'",
    "PI '1' 'F.orva_ui' ''",
    "PS '1' 'F.orva_ui' ''",
    "PR '1'",
    "SD 'Faulty Device'",
    "XI '1' ''",
    "TG '1' 'Btn' 'text'",
};
