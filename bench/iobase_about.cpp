// IOBASE's --help and --version on the host.
#include "platform/host/host_about.h"

namespace dos::host {

const ProgramAbout program_about = {
    "iobase",
    "1.00",
    "Usage: iobase PLAN [N]\n"
    "Makes the reads, listings and writes that PLAN lists (bench/iobase.cpp):\n"
    "the benchmark's baseline beside a MENUGEN run. With N, only reads PLAN.\n",
};

}  // namespace dos::host
