// Runs of the programs with standard error on a terminal (a pseudo
// terminal in raw mode, so the bytes arrive unchanged) or redirected to a
// file, standard output always to a file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/builder/builder_support.h"

namespace host_test {

// `program` with `args` in `cwd`, with `env` applied (support::unset
// removes a variable) on top of support::clean_environment() and LC_ALL=C,
// which keeps the console's bytes as the program writes them.
support::RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                       const std::map<std::string, std::string>& env, bool stderr_on_terminal);

}  // namespace host_test
