// Starting programs on the in-memory world: nothing runs, and each program
// started or command line run is kept in order.
#include "platform/inmemory/world.h"

namespace dos {

using namespace inmemory;

// The start is written down when it is asked for: nothing comes after it
// in a run.
void start_program_at_exit(const char* name, const char* const* arguments) {
    std::string line = name;
    for (const char* const* a = arguments + 1; *a; ++a) line += std::string(" ") + *a;
    world().started.push_back(line);
}

void run_command_line_at_exit(const char* command_line) {
    world().started.push_back(std::string("/c ") + command_line);
}

}  // namespace dos
