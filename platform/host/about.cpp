// --help and --version on the host, as a Linux user expects them of any
// command. Only the exact spelling as the one argument counts: on DOS both
// are ordinary arguments (an unknown switch to MENUGEN, a search string to
// TSRGATE), and with any other argument beside them they keep that meaning.
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "platform/host/host_about.h"

namespace dos::host {

namespace {

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool answer_host_option(int argc, char** argv, int& code) {
    if (argc != 2 || argv[1] == nullptr) return false;
    std::string text;
    if (strcmp(argv[1], "--help") == 0) {
        text = program_about.usage;
    } else if (strcmp(argv[1], "--version") == 0) {
        text = version_text(program_about.name, program_about.version);
    } else {
        return false;
    }
    // A text that did not reach standard output (a closed or full one) is
    // not a success.
    if (write_all(1, text)) {
        code = 0;
    } else {
        const int failure = errno;
        (void)write_all(2, std::string(program_about.name) + ": cannot write to standard output: " +
                               strerror(failure) + "\n");
        code = 1;
    }
    return true;
}

}  // namespace dos::host
