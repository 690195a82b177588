// Reports argument 0 as the host entry hands it to a program.
#include <string.h>

#include "platform/dos.h"
#include "platform/host/host_about.h"

const dos::host::ProgramAbout dos::host::program_about = {"argv0_probe", "0", "Usage: argv0_probe FILE\n"};

int dos_main(int argc, char** argv) {
    if (argc < 2) return 1;
    dos::Result<dos::Handle> out = dos::create_file(argv[1]);
    if (!out.ok()) return 2;
    const uint16_t length = static_cast<uint16_t>(strlen(argv[0]));
    dos::Result<uint16_t> written = dos::write_file(out.value, argv[0], length);
    dos::Status closed = dos::close_file(out.value);
    if (!written.ok() || written.value != length || !closed.ok()) return 3;
    return 7 + 256;  // only the low eight bits reach the caller
}
