// TSRGATE's --help and --version on the host. Host-only.
#include "platform/host/host_about.h"
#include "launcher/program.h"

namespace dos::host {

// Supplies the command name, version and help text as one constant, filled by position, so the
// order of the three values matters. Name and version come from the macros that program.h defines,
// but the help text spells out "tsrgate", TSRGATE_MEMORY and TSRGATE_LOL itself: a change to those
// macros, to the variable names in memory_source.cpp or to the exit codes run() returns must be
// repeated here by hand.
const ProgramAbout program_about = {
    TSRGATE_COMMAND,
    TSRGATE_VERSION,
    "Usage: tsrgate TEXT [COMMAND...]\n"
    "Tells whether a program whose path contains TEXT is resident, by walking\n"
    "the DOS chain of memory control blocks, and runs COMMAND only when none is.\n"
    "\n"
    "  tsrgate TEXT             say whether it is loaded; exit status 1 when it\n"
    "                           is, 0 when it is not\n"
    "  tsrgate TEXT COMMAND...  the same, then run COMMAND through the command\n"
    "                           interpreter when nothing was found; exit status 0\n"
    "  tsrgate                  the usage text of the DOS program\n"
    "\n"
    "TEXT is compared without regard to ASCII case. On Linux the memory read is\n"
    "the image that TSRGATE_MEMORY names, at the list of lists TSRGATE_LOL\n"
    "gives; without TSRGATE_MEMORY, a layout of the running processes.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Memory images, commands and exit status: tsrgate(1).\n",
};

}  // namespace dos::host
