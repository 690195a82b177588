// Starting programs on the in-memory world: nothing runs, and each program
// started or command line run is kept in order.
#include "platform/inmemory/world.h"

namespace dos {

using namespace inmemory;

Result<uint8_t> spawn_program(const char* name, const char* const* arguments) {
    std::string line = name;
    for (const char* const* a = arguments + 1; *a; ++a) line += std::string(" ") + *a;
    world().started.push_back(line);
    return {0, Error::none};
}

Result<uint8_t> run_command_line(const char* command_line) {
    world().started.push_back(std::string("/c ") + command_line);
    return {0, Error::none};
}

}  // namespace dos
