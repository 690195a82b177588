// Writes "日本" in Shift-JIS to the standard output handle, as a program's
// console message, and ends with exit code 0.
#include "platform/dos.h"
#include "platform/host/host_about.h"

const dos::host::ProgramAbout dos::host::program_about = {"console_probe", "0", "Usage: console_probe\n"};

int dos_main(int, char**) {
    dos::Result<uint16_t> written = dos::write_file(dos::stdout_handle, "\x93\xfa\x96\x7b", 4);
    return written.ok() && written.value == 4 ? 0 : 1;
}
