// The host's main(): --help and --version for a Linux user, standard
// streams that stay standard, the locale for the console, argument 0 as DOS
// gives it (the program's full path, in DOS form inside a drive), then the
// program's own dos_main, the program it asked to be started at its end,
// and last the hints gathered during the run (on a terminal only), in the
// program's own wording where it brings one.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/host_about.h"
#include "platform/host/host_console.h"
#include "platform/host/host_hints.h"
#include "platform/host/host_paths.h"
#include "platform/host/host_process.h"

namespace {

// DOS handles 0-2 are descriptors 0-2. A program started with one of them
// closed (`menugen 2>&-`) would otherwise get that descriptor for the first
// file it opens, and what DOS writes to the standard handle would land in
// the file. Each closed one is opened on the null device, as a DOS program
// always finds its standard handles open; and so a program started from
// here finds them open too. Where there is no null device, the root folder
// holds the place: reads and writes on it fail, and nothing crosses.
// One poll tells which of the three is closed (POLLNVAL), so a run with
// all of them open asks no more.
void keep_standard_streams() {
    pollfd streams[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const bool polled = poll(streams, 3, 0) >= 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (polled && (streams[fd].revents & POLLNVAL) == 0) continue;
        if (!polled && (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)) continue;
        int held = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held < 0) held = open("/", O_RDONLY | O_DIRECTORY);
        // The lower descriptors are open, so the lowest free one is `fd`.
        if (held > fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A --help or --version that cannot reach a closed standard output is
    // reported as the failure it is, so the streams are seen to after it.
    int answered = 0;
    if (dos::host::answer_host_option(argc, argv, answered)) return answered;
    keep_standard_streams();
    dos::host::use_environment_locale();
    dos::host::use_hint_wording(dos::host::program_about.hints);
    std::string program = dos::host::program_path(argc > 0 ? argv[0] : nullptr);
    std::vector<char*> arguments;
    arguments.push_back(program.data());
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    const int count = static_cast<int>(arguments.size()) - 1;
    const int code = dos_main(count, arguments.data()) & 0xFF;
    dos::host::start_requested_program();
    dos::host::show_hints(dos::host::program_about.name);
    return code;
}
