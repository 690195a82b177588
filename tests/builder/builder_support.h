// Helpers of the builder tests: a temporary folder that stands for drive C:,
// files written byte for byte, Shift-JIS made from UTF-8 by iconv, and runs
// of the menugen binary with its streams captured.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace support {

// Shift-JIS bytes of a UTF-8 text, converted by iconv (not by the code under
// test). Every "\n" becomes CR LF when `crlf` is set.
std::string sjis(const std::string& utf8, bool crlf = false);

// A fresh folder under the system's temporary folder (TMPDIR, else /tmp),
// its name beginning with `stem`; the caller removes it.
std::string make_temp_folder(const std::string& stem);

// A fresh temporary folder mapped as drive C: (DOSDRIVE_C) for the life of
// the object; the current folder is moved into it and back.
class Drive {
public:
    Drive();
    ~Drive();
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    const std::string& root() const { return root_; }
    // Writes `bytes` to the drive-relative path (slashes), making folders.
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // Links TOOLS/MENUGEN.EXE to the binary, so the program is C:\TOOLS\MENUGEN.EXE.
    std::string install_menugen() const;

private:
    std::string root_;
    std::string old_cwd_;
    std::string old_drive_;
    bool had_drive_ = false;
};

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

// The value that unsets a variable in run()'s environment.
inline const std::string unset = "\x01unset";

// Runs `program` with `args` in `cwd`, with the extra environment `env`, and
// collects both streams; standard output goes to `stdout_to` instead when
// that names a file (it is then not collected), and with `stderr_fd`
// standard error goes there (and `err` stays empty). `in_child`, when given,
// is called in the child before the program starts (to set up a fault the
// run is to meet); when it gives false the run ends with code 125. A run
// that hangs is ended by SIGALRM after a few minutes and gives code -1, so
// that a hang fails its test rather than the whole suite.
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
              const std::map<std::string, std::string>& env = {}, const std::string& stdout_to = "",
              int stderr_fd = -1, bool (*in_child)() = nullptr);

// In a forked child: standard output to `out_fd`, standard error to
// `err_fd`, standard input from /dev/null, an alarm that ends a hang, then
// `program` with `args` in `cwd` with `env` applied. Never returns.
[[noreturn]] void exec_child(const std::string& program, const std::vector<std::string>& args,
                             const std::string& cwd, const std::map<std::string, std::string>& env, int out_fd,
                             int err_fd);

// How often `piece` occurs in `text`, overlapping occurrences included.
size_t count_of(const std::string& text, const std::string& piece);

// The environment of a run with none of the variables that the keyword file
// reader falls back on, and TZ=UTC.
const std::map<std::string, std::string>& clean_environment();

// The lines of a CR LF text, without their line ends.
std::vector<std::string> lines_of(const std::string& crlf_text);

// Hex dump, for readable failure messages.
std::string hex(const std::string& bytes);

}  // namespace support
