// TSRGATE's run: the search for a resident program and the conditional
// start of a command.
#pragma once

#include <stdint.h>

namespace tsrgate {

// Exit codes. 0 and 1 are the program's answers; the others report what it
// could not do and are never given when the search itself ran.
enum ExitCode : uint8_t {
    exit_not_found = 0,       // also: usage shown, or a command was given
    exit_found = 1,           // only when no command was given
    exit_command_too_long = 2,
    exit_memory_unreadable = 3,  // the memory image cannot be opened or read
    exit_memory_too_short = 4,   // it ends before the word at ES:BX - 2
    exit_memory_address = 5,     // the list of lists' address is not given right
};

// The whole run over DOS's arguments; gives back the exit code. The first
// argument is upper-cased in place.
int run(int argc, char** argv);

}  // namespace tsrgate
