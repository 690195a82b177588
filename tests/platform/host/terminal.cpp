#include "tests/platform/host/terminal.h"

#include <errno.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace host_test {

support::RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                       const std::map<std::string, std::string>& env, bool stderr_on_terminal) {
    std::map<std::string, std::string> all = support::clean_environment();
    // A whole string moved in: GCC 12 misreads the assignment of a literal
    // here as an overlapping copy (-Wrestrict).
    all.insert_or_assign("LC_ALL", std::string("C"));
    for (const auto& [name, value] : env) all[name] = value;
    if (!stderr_on_terminal) return support::run(program, args, cwd, all);

    int master = -1, slave = -1;
    struct termios raw;
    cfmakeraw(&raw);
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) throw std::runtime_error("openpty");
    // The terminal is read while the program runs, so that it never waits
    // on a full terminal; the read ends (EIO) once the last holder of the
    // other side has closed it.
    std::string shown;
    std::thread reader([master, &shown] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) shown.append(buffer, static_cast<size_t>(n));
            else if (n < 0 && errno == EINTR) continue;
            else break;
        }
    });
    support::RunResult r = support::run(program, args, cwd, all, "", slave);
    close(slave);
    reader.join();
    close(master);
    r.err = shown;
    return r;
}

}  // namespace host_test
