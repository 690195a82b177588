/*
 * Runs a program in a child process and gathers its exit code, standard output and standard error.
 * Standard output goes to a temporary file, and standard error to another or to a pseudo-terminal,
 * which makes the child see a real terminal there. The terminal is drained before the child is
 * waited for, since a child blocked on a full terminal would never exit.
 */
#include "terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace host_test {

support::RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                       const std::map<std::string, std::string>& env, bool stderr_on_terminal) {
    std::map<std::string, std::string> all = support::clean_environment();
    // Set before the caller's entries are laid over it, so a test can still choose another locale.
    all["LC_ALL"] = "C";
    for (const auto& [name, value] : env) all[name] = value;

    char out_name[] = "/tmp/host-out-XXXXXX";
    char err_name[] = "/tmp/host-err-XXXXXX";
    const int out_fd = mkstemp(out_name);
    const int err_fd = mkstemp(err_name);
    if (out_fd < 0 || err_fd < 0) throw std::runtime_error("mkstemp");
    int master = -1, slave = -1;
    if (stderr_on_terminal) {
        struct termios raw;
        // Raw mode turns off output processing; otherwise "\n" would arrive as "\r\n" and differ
        // from the redirected run.
        cfmakeraw(&raw);
        if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) throw std::runtime_error("openpty");
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, 1);
        dup2(stderr_on_terminal ? slave : err_fd, 2);
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        if (master >= 0) close(master);
        // _exit leaves the parent's buffered output, copied by fork, unwritten. Code 126 means the
        // folder could not be entered, 127 that the program could not be started.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : all) {
            if (value == support::unset) unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    support::RunResult r;
    if (stderr_on_terminal) {
        // While the parent held this end open, the read below would never report that the child's
        // side is gone.
        close(slave);
        // Read until the last holder of the terminal is gone (EIO).
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                r.err.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        close(master);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const char* name) {
        std::ifstream f(name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    // Opened anew by name, so reading starts at the first byte; out_fd shares its position with
    // the child and stands after what it wrote.
    r.out = slurp(out_name);
    if (!stderr_on_terminal) r.err = slurp(err_name);
    close(out_fd);
    close(err_fd);
    unlink(out_name);
    unlink(err_name);
    return r;
}

}  // namespace host_test
