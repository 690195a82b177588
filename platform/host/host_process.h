// Program search of the host backend. Host-only header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace dos::host
