// Program search of the host backend. Host-only header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace dos::host {

// PATH as the host holds it: split at ';' when the value has one (a DOS
// list), else at ':' (a host list). A value with no ';' that begins with a
// drive letter and a colon and has no '/' is one DOS entry ("C:\BIN").
// Empty entries are dropped.
std::vector<std::string> split_path_list(std::string_view value);

struct FoundProgram {
    std::string host;  // host path of the file
    bool batch;        // a .BAT file: it runs under the command interpreter
};

// The C-runtime style search: the current folder, then each PATH entry; in
// each NAME.COM, NAME.EXE, NAME.BAT, then (host only) a plain executable
// NAME, all without regard to case. A name with a directory is looked for
// there only, a name with an extension only as it is.
std::optional<FoundProgram> find_program(std::string_view name);

// The starts behind start_program_at_exit and run_command_line_at_exit,
// made at once and waited for. Each gives back the program's exit code, or
// an error when it could not be started.
Result<uint8_t> spawn_program(const char* name, const char* const* arguments);
Result<uint8_t> run_command_line(const char* command_line);

// Makes the start the run asked for at its end, if it asked for one, and
// waits for it; called by the host's main once dos_main has returned.
void start_requested_program();

}  // namespace dos::host
