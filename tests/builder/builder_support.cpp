/*
 * Prepares a disposable drive C: and runs a program against it, collecting exit code and output
 * through temporary files. Drive changes DOSDRIVE_C and the current folder of the test process
 * itself, and the child that run() forks inherits both, so a Drive must exist before the run that
 * relies on it. Because that state is process-wide, overlapping Drive objects must end in reverse
 * order of creation. In run() the child goes on into exec_child(), while the parent waits for it
 * and then reads the files.
 */
#include "tests/builder/builder_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace support {

namespace fs = std::filesystem;

namespace {

// A name for mkstemp or mkdtemp under the system's temporary folder.
std::string temp_template(const std::string& stem) {
    return (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
}

// A fresh empty file whose name begins with `stem`, open on `fd`.
std::string make_temp_file(const std::string& stem, int& fd) {
    std::string name = temp_template(stem);
    // mkstemp replaces the X's in place, so `name` holds the real file name afterwards. The caller
    // closes `fd` and unlinks the file.
    fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("mkstemp");
    return name;
}

}  // namespace

std::string make_temp_folder(const std::string& stem) {
    std::string name = temp_template(stem);
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp");
    return name;
}

std::string sjis(const std::string& utf8, bool crlf) {
    int fd;
    std::string in_name = make_temp_file("sjis-in", fd);
    if (write(fd, utf8.data(), utf8.size()) != static_cast<ssize_t>(utf8.size())) throw std::runtime_error("write");
    close(fd);
    std::string command = "iconv -f UTF-8 -t CP932 '" + in_name + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // A nonzero status also covers text that iconv can't convert. The input file is unlinked
    // before the check, so the throw leaves no file behind.
    int status = pclose(pipe);
    unlink(in_name.c_str());
    if (status != 0) throw std::runtime_error("iconv failed");
    if (!crlf) return out;
    std::string converted;
    for (char c : out) {
        // Working on converted bytes is sound because the second byte of a CP932 pair is never
        // 0x0A. "A\nB" becomes 41 0D 0A 42.
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

Drive::Drive() {
    root_ = make_temp_folder("menugen-drive");
    old_cwd_ = fs::current_path().string();
    if (const char* d = std::getenv("DOSDRIVE_C")) {
        // Tells a variable that was unset from one that was set but empty, so the destructor can
        // restore either.
        had_drive_ = true;
        old_drive_ = d;
    }
    setenv("DOSDRIVE_C", root_.c_str(), 1);
    fs::current_path(root_);
}

Drive::~Drive() {
    std::error_code ec;
    // Leaves the folder before it is deleted. The error_code overloads keep a failure here from
    // throwing out of the destructor.
    fs::current_path(old_cwd_, ec);
    if (had_drive_) setenv("DOSDRIVE_C", old_drive_.c_str(), 1);
    else unsetenv("DOSDRIVE_C");
    fs::remove_all(root_, ec);
}

void Drive::write(const std::string& relative, const std::string& bytes) const {
    fs::path p = fs::path(root_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string, so use exists() to tell a missing file
// from an empty one.
std::string Drive::read(const std::string& relative) const {
    std::ifstream f(fs::path(root_) / relative, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool Drive::exists(const std::string& relative) const { return fs::exists(fs::path(root_) / relative); }

std::string Drive::install_menugen() const {
    fs::create_directories(fs::path(root_) / "TOOLS");
    fs::path link = fs::path(root_) / "TOOLS" / "MENUGEN.EXE";
    std::error_code ec;
    // create_symlink fails on an existing name, so removing the old link lets a test call this
    // more than once.
    fs::remove(link, ec);
    fs::create_symlink(MENUGEN_BINARY, link);
    return link.string();
}

void exec_child(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                const std::map<std::string, std::string>& env, int out_fd, int err_fd) {
    // A pending alarm survives execv, so it also limits the program started below.
    alarm(180);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : env) {
        if (value == unset) unsetenv(name.c_str());
        else setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // _exit skips the parent's copied stdio buffers and destructors. Code 127 means execv failed,
    // 126 a failed chdir.
    _exit(127);
}

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    // Stepping by one finds overlaps: "aa" in "aaa" counts 2.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
              const std::map<std::string, std::string>& env, const std::string& stdout_to, int stderr_fd,
              bool (*in_child)()) {
    int out_fd;
    int err_fd;
    std::string out_name = make_temp_file("menugen-out", out_fd);
    std::string err_name = make_temp_file("menugen-err", err_fd);
    pid_t pid = fork();
    if (pid == 0) {
        if (in_child && !in_child()) _exit(125);
        if (!stdout_to.empty()) {
            int to = open(stdout_to.c_str(), O_WRONLY);
            if (to < 0) _exit(126);
            // Changes the child's descriptor only, so the parent's capture file stays empty and
            // `out` is "".
            dup2(to, out_fd);
        }
        exec_child(program, args, cwd, env, out_fd, stderr_fd >= 0 ? stderr_fd : err_fd);
    }
    int status = 0;
    // Waiting before reading can't deadlock, since output goes to files, which don't fill up as a
    // pipe would.
    waitpid(pid, &status, 0);
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const char* name) {
        // Opening by name starts at offset 0, whereas `out_fd` shares its offset with the child's
        // writes.
        std::ifstream f(name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    r.out = slurp(out_name.c_str());
    r.err = slurp(err_name.c_str());
    close(out_fd);
    close(err_fd);
    unlink(out_name.c_str());
    unlink(err_name.c_str());
    return r;
}

const std::map<std::string, std::string>& clean_environment() {
    static const std::map<std::string, std::string> env = {
        {"TMP", unset},   {"TEMP", unset},   {"PADDIR", unset}, {"DLDIR", unset},
        {"LOGDIR", unset}, {"LOGSTY", unset}, {"TZ", "UTC"},
    };
    return env;
}

std::vector<std::string> lines_of(const std::string& crlf_text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < crlf_text.size()) {
        size_t end = crlf_text.find("\r\n", at);
        if (end == std::string::npos) end = crlf_text.size();
        lines.push_back(crlf_text.substr(at, end - at));
        // For "a\r\nb", `at` goes 0, 3, 6 and the loop ends. A final CR LF adds no empty line, and
        // a lone "\n" stays within its line.
        at = end + 2;
    }
    return lines;
}

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up give a valid index: 0x83 yields digits 8 and 3.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

}  // namespace support
