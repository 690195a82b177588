// Starting programs (the C runtime's spawn along PATH) and handing command
// lines to the command interpreter, with fork and wait; the start a run
// asks for at its end is kept until its dos_main has returned.
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/host_hints.h"
#include "platform/host/host_paths.h"
#include "platform/host/host_process.h"
#include "platform/names/dos_names.h"

extern char** environ;

namespace dos {

namespace {

bool runnable(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host.c_str(), X_OK) == 0;
}

// The first bytes of a file, as many as there are up to `count`.
std::string head_of(const std::string& host, size_t count) {
    std::string bytes(count, '\0');
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string();
    ssize_t n = read(fd, bytes.data(), count);
    close(fd);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
}

// An MZ executable is a DOS program, which the host cannot run even when it
// carries the host's execute permission.
bool dos_image(const std::string& host) {
    const std::string head = head_of(host, 2);
    return head == "MZ" || head == "ZM";
}

// A file the host shell may read as a script: no NUL in its first block,
// so a DOS .COM image is never fed to the shell.
bool looks_like_text(const std::string& host) {
    const std::string head = head_of(host, 512);
    return head.find('\0') == std::string::npos;
}

bool regular_file(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Outcome {
    bool started;
    uint8_t code;
};

// The low eight bits of the exit status, as DOS keeps them; a child ended
// by a signal gives 128 + the signal number, as host shells report it.
uint8_t exit_code_of(int status) {
    if (WIFEXITED(status)) return static_cast<uint8_t>(WEXITSTATUS(status) & 0xFF);
    if (WIFSIGNALED(status)) return static_cast<uint8_t>((128 + WTERMSIG(status)) & 0xFF);
    return 0xFF;
}

Outcome run_and_wait(const std::string& host, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int failure = posix_spawn(&child, host.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failure == ENOEXEC) {
        if (!looks_like_text(host)) return {false, 0};
        // A script without "#!": the host shell reads it, as execvp would.
        std::vector<std::string> shell{"sh", host};
        shell.insert(shell.end(), arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
        return run_and_wait("/bin/sh", shell);
    }
    if (failure != 0) return {false, 0};
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return {true, 0xFF};
    }
    return {true, exit_code_of(status)};
}

// Where a program the search names lies on the host. The search is the
// host's own, for host programs: a name or place written as a host path
// ('/' first, as the host's PATH holds them) is taken as one; anything
// else is a DOS path on the mapped drives. Empty when there is nothing.
std::string host_place(const std::string& place) {
    if (!place.empty() && place[0] == '/') return host::tidy_host_path(place);
    host::MappedPath mapped = host::map_for_service(place);
    if (mapped.error != Error::none || !mapped.exists) return std::string();
    return mapped.host;
}

// The host folder a search place stands for; "" is the current folder of
// the process, wherever it lies.
std::optional<std::string> place_folder(const std::string& place) {
    const std::string folder = place.empty() ? host::tidy_host_path(".") : host_place(place);
    struct stat st;
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return folder;
}

// The current folder first, then PATH.
std::vector<std::string> search_places() {
    std::vector<std::string> places{""};
    if (const char* path = getenv("PATH")) {
        for (std::string& entry : host::split_path_list(path)) places.push_back(std::move(entry));
    }
    return places;
}

bool ends_with_bat(std::string_view name) {
    if (name.size() < 4) return false;
    char end[4];
    name.copy(end, 4, name.size() - 4);
    names::upper_case(end, 4);
    return std::string_view(end, 4) == ".BAT";
}

// The interpreter COMSPEC names, when it can be run on the host.
std::optional<std::string> comspec_host() {
    const char* value = getenv("COMSPEC");
    if (value == nullptr || *value == '\0') return std::nullopt;
    const std::string interpreter = host_place(value);
    if (interpreter.empty() || !runnable(interpreter)) return std::nullopt;
    return interpreter;
}

}  // namespace

namespace host {

std::vector<std::string> split_path_list(std::string_view value) {
    char separator = ':';
    if (value.find(';') != std::string_view::npos) {
        separator = ';';
    } else if (value.size() >= 2 && value[1] == ':' && value.find('/') == std::string_view::npos &&
               ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'))) {
        return {std::string(value)};
    }
    std::vector<std::string> entries;
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(separator, start);
        if (end == std::string_view::npos) end = value.size();
        if (end > start) entries.emplace_back(value.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::optional<FoundProgram> find_program(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Split off a directory part: after the last separator, or after "X:".
    // A host path is no Shift-JIS text, so its bytes are taken one by one.
    const bool dbcs = name[0] != '/';
    const size_t start = dbcs ? names::name_start(name) : name.find_last_of("\\/") + 1;
    const std::string base(name.substr(start));
    if (base.empty() || base == "." || base == "..") return std::nullopt;
    std::vector<std::string> places;
    if (start > 0) places.emplace_back(name.substr(0, start));
    else places = search_places();

    std::vector<std::string> tries;
    if (base.find('.') != std::string::npos) tries = {base};
    else tries = {base + ".COM", base + ".EXE", base + ".BAT", base};

    for (const std::string& place : places) {
        std::optional<std::string> folder = place_folder(place);
        if (!folder) continue;
        for (const std::string& candidate : tries) {
            std::optional<std::string> entry = find_entry(*folder, candidate, dbcs);
            if (!entry) continue;
            const std::string host = join_path(*folder, *entry);
            if (ends_with_bat(candidate)) {
                if (regular_file(host)) return FoundProgram{host, true};
            } else if (runnable(host) && !dos_image(host)) {
                // A .COM or .EXE that the host cannot run (a real DOS image)
                // is passed over, and the search goes on.
                return FoundProgram{host, false};
            }
        }
    }
    return std::nullopt;
}

Result<uint8_t> spawn_program(const char* name, const char* const* arguments) {
    if (name == nullptr) return {0, Error::file_not_found};
    std::optional<host::FoundProgram> found = host::find_program(name);
    if (!found) return {0, Error::file_not_found};
    std::vector<std::string> given;
    if (arguments != nullptr) {
        for (const char* const* argument = arguments; *argument != nullptr; ++argument) given.emplace_back(*argument);
    }
    if (given.empty()) given.emplace_back(name);

    if (!found->batch) {
        Outcome outcome = run_and_wait(found->host, given);
        if (!outcome.started) return {0, Error::file_not_found};
        return {outcome.code, Error::none};
    }
    // DOS cannot EXEC a batch file: it goes to the interpreter as
    // "COMSPEC /c BATCH args". The batch path is the host one, since the
    // interpreter runs on the host.
    std::vector<std::string> tail{found->host};
    tail.insert(tail.end(), given.begin() + 1, given.end());
    if (std::optional<std::string> interpreter = comspec_host()) {
        std::vector<std::string> argv{getenv("COMSPEC"), "/c"};
        argv.insert(argv.end(), tail.begin(), tail.end());
        Outcome outcome = run_and_wait(*interpreter, argv);
        if (outcome.started) return {outcome.code, Error::none};
    }
    std::vector<std::string> argv{"sh"};
    argv.insert(argv.end(), tail.begin(), tail.end());
    Outcome outcome = run_and_wait("/bin/sh", argv);
    if (!outcome.started) return {0, Error::file_not_found};
    return {outcome.code, Error::none};
}

Result<uint8_t> run_command_line(const char* command_line) {
    // The line goes over as one argument after "/c", so its quotes and runs
    // of blanks arrive as typed, the way DOS hands COMMAND.COM its tail.
    const std::string line = command_line != nullptr ? command_line : "";
    if (std::optional<std::string> interpreter = comspec_host()) {
        Outcome outcome = run_and_wait(*interpreter, {getenv("COMSPEC"), "/c", line});
        if (outcome.started) return {outcome.code, Error::none};
    }
    for (const std::string& place : search_places()) {
        std::optional<std::string> folder = place_folder(place);
        if (!folder) continue;
        std::optional<std::string> entry = host::find_entry(*folder, "COMMAND.COM");
        if (!entry) continue;
        const std::string host = host::join_path(*folder, *entry);
        if (!runnable(host)) continue;
        Outcome outcome = run_and_wait(host, {host, "/c", line});
        if (outcome.started) return {outcome.code, Error::none};
    }
    // No DOS interpreter on this host: the host shell, which wants "-c".
    Outcome outcome = run_and_wait("/bin/sh", {"sh", "-c", line});
    if (!outcome.started) return {0, Error::file_not_found};
    return {outcome.code, Error::none};
}

namespace {

// The start asked for at the end of the run: a program with its arguments,
// or a command line; the texts are copies.
struct Request {
    enum class Kind : uint8_t { none, program, command_line } kind = Kind::none;
    std::string name;
    std::vector<std::string> arguments;
} request;

}  // namespace

void start_requested_program() {
    Request made = std::move(request);
    request = Request{};
    if (made.kind == Request::Kind::command_line) {
        (void)run_command_line(made.name.c_str());
    } else if (made.kind == Request::Kind::program) {
        std::vector<const char*> arguments;
        for (const std::string& argument : made.arguments) arguments.push_back(argument.c_str());
        arguments.push_back(nullptr);
        (void)spawn_program(made.name.c_str(), arguments.data());
    }
}

}  // namespace host

void start_program_at_exit(const char* name, const char* const* arguments) {
    host::request = host::Request{host::Request::Kind::program, name ? name : "", {}};
    for (const char* const* argument = arguments; argument && *argument; ++argument)
        host::request.arguments.emplace_back(*argument);
    if (!name) host::request.kind = host::Request::Kind::none;
}

void run_command_line_at_exit(const char* command_line) {
    host::request = host::Request{host::Request::Kind::command_line, command_line ? command_line : "", {}};
}

}  // namespace dos
