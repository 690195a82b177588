// The command line that TSRGATE hands to the command interpreter.
#pragma once

#include <stdint.h>

namespace tsrgate {

// 129 characters and the terminator: the longest command TSRGATE runs.
struct CommandLine {
    static constexpr uint8_t room = 129;
    char text[room + 1];
};

enum class [[nodiscard]] Fit : uint8_t { whole, too_long };

// Puts `count` words into `line`, each followed by one blank, so "KITE
// CRAFT" given as one argument or as two gives "KITE CRAFT ". When the
// words and their blanks need more than the room, the line holds what fit
// and too_long is given back; such a line is not to be run.
Fit build_command_line(CommandLine& line, int count, char* const* words);

}  // namespace tsrgate
