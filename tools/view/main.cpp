// menugen-view: shows a menu file one block at a time, as a menu program
// would present it, and follows its jumps, the split-mode chain and the
// viewer commands on pad files and global logs. A preview of the file: the
// colours and window positions are the menu program's own.
#include <curses.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host_about.h"
#include "platform/host/host_paths.h"
#include "platform/host/host_process.h"
#include "tools/shared/terminal_text.h"
#include "tools/shared/whole_file.h"
#include "tools/view/commands.h"
#include "tools/view/menu_file.h"

namespace {

const char usage[] =
    "Usage: menugen-view [--dump | --check] [--block LABEL] MENU-FILE\n"
    "Shows a menu file that MENUGEN wrote (Shift-JIS) one block at a time, the\n"
    "way a menu program presents it, in the terminal's encoding. A preview of\n"
    "the file, not NAV: colours and window positions are NAV's own.\n"
    "\n"
    "  --dump         print the screen of every block (or of LABEL) as plain\n"
    "                 text and exit\n"
    "  --check        list what NAV would stumble on: jumps to no block, &s\n"
    "                 files that are missing, variables a block uses without\n"
    "                 defining them, lines that are no valid Shift-JIS, an @z\n"
    "                 that is not MENUGEN, in the file and in every &s file it\n"
    "                 loads that exists; exit status 1 when there is one\n"
    "  --block LABEL  start at (or dump) block LABEL instead of main\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Keys: an entry's key picks it, as do the arrows and Enter; PageDown goes\n"
    "to the next page (#n); F1-F10 and Shift-F1-F10 run the key bars'\n"
    "commands; Esc goes back and quits from the first screen; Ctrl-Z stops\n"
    "the viewer as a job of the shell; Ctrl-X quits.\n"
    "The split-mode chain runs your own menugen (beside menugen-view, else\n"
    "along PATH), never a program the file names; other commands are shown.\n"
    "DOS paths in the file are found through DOSDRIVE_C, DOSDRIVE_D, ...\n";

// The file named on the command line: a host path, or a DOS path on a
// mapped drive.
std::string host_path_of(const std::string& name) {
    struct stat st;
    // A host path that exists wins. Otherwise the name is tried as a DOS path, and if that leads
    // nowhere either it is returned unchanged, so that the load fails on the name the user typed.
    if (stat(name.c_str(), &st) == 0) return name;
    view::HostFile f = view::locate(name);
    return f.exists ? f.host : name;
}

// A line of Shift-JIS as the screen shows it: control characters of the
// file (an escape sequence among them) reach the terminal as '?'.
void write_terminal(FILE* out, const std::string& sjis) {
    std::string t = tools::shown(sjis);
    fwrite(t.data(), 1, t.size(), out);
    fputc('\n', out);
}

// The exit status of a run that printed its findings or screens: 2 when
// they could not all be written out.
int flushed(int status) {
    // fflush catches what was still buffered, while ferror remembers a write that failed earlier
    // in the run, so a full disk is noticed either way and overrides `status`.
    if (fflush(stdout) == 0 && !ferror(stdout)) return status;
    fprintf(stderr, "menugen-view: cannot write the output: %s\n", strerror(errno));
    return 2;
}

int dump(const view::MenuFile& file, const char* only) {
    bool any = false;
    for (const view::Block& b : file.blocks) {
        // A label must match in full here; a prefix is not enough, unlike in MenuFile::find. The
        // leading lines, which have no label, are printed only when no label was asked for. If
        // several blocks share the label, all of them are printed.
        if (only && (b.line == 0 || b.label != only)) continue;
        for (const std::string& line : view::screen_lines(view::make_screen(b))) write_terminal(stdout, line);
        fputc('\n', stdout);
        any = true;
    }
    // A file without blocks is an error only when a label was asked for; otherwise it prints
    // nothing and succeeds.
    if (only && !any) {
        fprintf(stderr, "menugen-view: %s: no block has the label %s\n", file.name.c_str(), only);
        return 1;
    }
    return flushed(0);
}

std::string counted(size_t n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// The findings of `file` and of the menu files it loads that exist (the
// per-forum files of the split-mode chain among them), each under the name
// it is loaded by.
int check(const view::MenuFile& file, const std::string& host_path) {
    const std::vector<view::CheckedFile> files = view::check_with_loaded_files(file, host_path);
    size_t errors = 0, in_loaded = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        for (const view::Finding& f : files[i].findings) {
            std::string where = files[i].name + (f.line ? ":" + std::to_string(f.line) : std::string()) + ": ";
            write_terminal(stdout, where + (f.error ? "" : "note: ") + f.text);
            if (!f.error) continue;
            ++errors;
            if (i > 0) ++in_loaded;
        }
    }
    std::string summary = tools::printable(file.name) + ": " + counted(errors, "problem");
    if (files.size() > 1)
        summary += " (" + std::to_string(in_loaded) + " in the " + counted(files.size() - 1, "menu file") + " it loads)";
    printf("%s\n", summary.c_str());
    return flushed(errors ? 1 : 0);
}

// ---- the interactive viewer ------------------------------------------

struct Place {
    // Keeps the file alive for as long as a place in the history points into it, since `block` is
    // a bare pointer into that file's blocks. The blocks must not be added to or moved once a
    // place exists.
    std::shared_ptr<view::MenuFile> file;
    const view::Block* block;
    int selected = 0;
    int top = 0;
};

struct Viewer {
    std::vector<Place> history;
    std::string message;  // Shift-JIS, shown on the status line
    // What the last menugen run printed, in the terminal's encoding, shown
    // above the status line until the next key.
    std::string report_title;
    std::vector<std::string> report;
    bool quit = false;

    Place& here() { return history.back(); }
    // The new place starts with its first entry selected and unscrolled. A push can move the
    // history's elements, so a reference from here() must not be used after it.
    void go(std::shared_ptr<view::MenuFile> file, const view::Block* block) {
        history.push_back(Place{std::move(file), block});
    }
};

// Columns that `s` (terminal encoding) takes.
int columns(const std::wstring& w) {
    int n = 0;
    for (wchar_t c : w) {
        int width = wcwidth(c);
        // A double-width character counts as two columns, so three letters and two kanji take 7.
        // An unprintable one counts as one, which must agree with the count put() makes when it
        // cuts.
        n += width < 0 ? 1 : width;
    }
    return n;
}

std::wstring widen(const std::string& s) {
    std::wstring w;
    std::mbstate_t state{};
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        wchar_t c;
        size_t n = mbrtowc(&c, p, static_cast<size_t>(end - p), &state);
        // An invalid or cut-off sequence costs one byte and shows as '?'. The conversion state is
        // unspecified after an error, so it is reset before the next byte is tried.
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            w += L'?';
            ++p;
            state = std::mbstate_t{};
            continue;
        }
        // mbrtowc returns 0 for a NUL character. Without this the pointer would not advance and
        // the loop would never end.
        if (n == 0) n = 1;
        w += c;
        p += n;
    }
    return w;
}

// Writes a text in the terminal's encoding, with no control character in
// it, on row `row` from column `col`, cut at the screen's edge.
void put_shown(int row, int col, const std::string& shown, bool centre = false) {
    std::wstring w = widen(shown);
    int room = COLS - col;
    if (room <= 0) return;
    if (centre) {
        int width = columns(w);
        if (width < room) col += (room - width) / 2;
    }
    std::wstring cut;
    int used = 0;
    for (wchar_t c : w) {
        int width = wcwidth(c);
        if (width < 0) width = 1;
        if (used + width > room) break;
        cut += c;
        used += width;
    }
    mvaddnwstr(row, col, cut.c_str(), static_cast<int>(cut.size()));
}

// Writes a Shift-JIS text as put_shown does.
void put(int row, int col, const std::string& sjis, bool centre = false) { put_shown(row, col, tools::shown(sjis), centre); }

void draw(Viewer& v) {
    erase();
    Place& p = v.here();
    view::Screen s = view::make_screen(*p.block);
    int row = 0;
    attron(A_BOLD);
    put(row, 0, s.title + "  " + p.file->name);
    attroff(A_BOLD);
    ++row;
    if (s.caption) put(row++, 0, *s.caption);
    mvhline(row++, 0, ACS_HLINE, COLS);
    int bottom_rows = 2 + (s.footer ? 1 : 0) + (s.bar ? 1 : 0) + (s.shift_bar ? 1 : 0);
    int room = LINES - row - bottom_rows;
    if (room < 1) room = 1;
    int count = static_cast<int>(s.entries.size());
    if (p.selected >= count) p.selected = count ? count - 1 : 0;
    if (p.selected < p.top) p.top = p.selected;
    if (p.selected >= p.top + room) p.top = p.selected - room + 1;
    for (int i = p.top; i < count && i < p.top + room; ++i) {
        if (i == p.selected) attron(A_REVERSE);
        put(row + i - p.top, 0, s.entries[static_cast<size_t>(i)]);
        if (i == p.selected) attroff(A_REVERSE);
    }
    row += room;
    mvhline(row++, 0, ACS_HLINE, COLS);
    if (s.footer) put(row++, 0, *s.footer, s.footer_centred);
    if (s.bar) put(row++, 0, *s.bar);
    if (s.shift_bar) put(row++, 0, *s.shift_bar);
    // The report of a menugen run over the lowest rows, at most half the
    // screen, its last lines when it has more.
    if (!v.report.empty()) {
        const int rows = std::min(static_cast<int>(v.report.size()), std::max(1, LINES / 2 - 1));
        const int head = LINES - 2 - rows;
        for (int r = head; r < LINES - 1; ++r) {
            move(r, 0);
            clrtoeol();
        }
        mvhline(head, 0, ACS_HLINE, COLS);
        put_shown(head, 1, " " + v.report_title + " ");
        const size_t first = v.report.size() - static_cast<size_t>(rows);
        for (int i = 0; i < rows; ++i) put_shown(head + 1 + i, 0, v.report[first + static_cast<size_t>(i)]);
    }
    attron(A_REVERSE);
    mvhline(LINES - 1, 0, ' ', COLS);
    put(LINES - 1, 0,
        v.message.empty() ? std::string("key or Enter: pick   PgDn: next page   Esc: back   Ctrl-X: quit") : v.message);
    attroff(A_REVERSE);
    refresh();
}

// One key read from the terminal while curses has given it back: the
// line discipline's own reading turned off for it, as curses does.
void wait_for_key() {
    struct termios saved;
    const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        struct termios one = saved;
        one.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        one.c_cc[VMIN] = 1;
        one.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &one);
    }
    fputs("\n-- a key goes back to the menu --", stdout);
    fflush(stdout);
    char c;
    while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    // The rest of a key that sends several bytes (an arrow) is no pick.
    if (tty) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
}

char** argv_of(const std::vector<std::string>& args, std::vector<char*>& argv) {
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv.data();
}

int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Runs a host program with the terminal given back to it meanwhile; with
// `wait_key`, what it left on the screen stays there until a key.
int run_outside(const std::string& path, const std::vector<std::string>& args, bool wait_key = false) {
    def_prog_mode();
    endwin();
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        execv(path.c_str(), argv_of(args, argv));
        _exit(127);
    }
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (pid > 0 && wait_key) wait_for_key();
    reset_prog_mode();
    refresh();
    if (pid < 0) return -1;
    return exit_status(status);
}

// Ctrl-Z: the viewer stops as a job of the shell, the terminal given back
// meanwhile, and draws its screen again when it goes on. Where no shell
// keeps jobs (an orphaned process group) the stop signal does nothing, as
// for any program.
void suspend() {
    def_prog_mode();
    endwin();
    struct sigaction stop{}, saved{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &saved);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &saved, nullptr);
    reset_prog_mode();
    clearok(curscr, TRUE);
    refresh();
}

// The lines of what a program printed: a carriage return ends a line as a
// line feed does (a DOS console message ends in one, for the next to
// overwrite it); empty lines are dropped. A line not yet ended stays in
// `pending`.
void take_lines(std::string& pending, std::vector<std::string>& lines) {
    size_t at = 0;
    for (size_t end; (end = pending.find_first_of("\r\n", at)) != std::string::npos; at = end + 1) {
        std::string line = pending.substr(at, end - at);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
    }
    pending.erase(0, at);
}

// A terminal of its own for a program's standard error: the master side,
// and the name of the side the program opens; -1 when none can be made.
int open_terminal_for_child(std::string& slave_name) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return -1;
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr) {
        close(master);
        return -1;
    }
    slave_name = ptsname(master);
    return master;
}

// Runs the user's menugen with `args`. Its standard error is a terminal
// of its own, so that it prints on it what it prints for a user (its hints
// among them), and its standard output a pipe: nothing it prints reaches
// the viewer's screen. Each line is shown on the status line the moment it
// comes, and all of them stay in the viewer's report after the run.
// Ctrl-C or Ctrl-X meanwhile ends the run.
int run_menugen(Viewer& v, const std::string& program, const std::vector<std::string>& args, const std::string& what) {
    std::string slave_name;
    const int master = open_terminal_for_child(slave_name);
    int out[2];
    if (master < 0 || pipe(out) != 0) {
        if (master >= 0) close(master);
        v.message = "cannot run " + what + ": " + strerror(errno);
        return -1;
    }
    // The parent holds the terminal's other side too, so that reading it
    // waits for output rather than failing before the program has opened it.
    const int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int err = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
        const int none = open("/dev/null", O_RDONLY);
        if (err < 0 || none < 0) _exit(127);
        dup2(none, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        for (int fd : {none, err, out[0], out[1], master, slave})
            if (fd > STDERR_FILENO) close(fd);
        std::vector<char*> argv;
        execv(program.c_str(), argv_of(args, argv));
        _exit(127);
    }
    close(out[1]);
    v.report_title = what;
    v.report.clear();
    std::string err_text, out_text;
    std::vector<std::string> out_lines;
    bool out_open = true;
    int status = 0;
    bool ended = pid < 0;
    while (!ended) {
        struct pollfd fds[3] = {{master, POLLIN, 0}, {out[0], static_cast<short>(out_open ? POLLIN : 0), 0},
                                {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 3, 100) < 0 && errno != EINTR) break;
        char buffer[4096];
        if (fds[0].revents & POLLIN) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                err_text.append(buffer, static_cast<size_t>(n));
                take_lines(err_text, v.report);
                const std::string& latest = v.report.empty() ? err_text : v.report.back();
                v.message.clear();
                draw(v);
                put_shown(LINES - 1, 0, tools::printable(what + ": " + latest));
                refresh();
            }
        }
        if (out_open && (fds[1].revents & (POLLIN | POLLHUP))) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0) out_text.append(buffer, static_cast<size_t>(n));
            else out_open = false;
        }
        if (fds[2].revents & POLLIN) {
            const int c = getch();
            if (c == 3 || c == 24) kill(pid, SIGTERM);
        }
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    // What is left on either side once the program has ended.
    if (slave >= 0) close(slave);
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) err_text.append(buffer, static_cast<size_t>(n));
    for (ssize_t n; out_open && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        out_text.append(buffer, static_cast<size_t>(n));
    close(master);
    close(out[0]);
    err_text += '\n';
    take_lines(err_text, v.report);
    for (std::string& line : v.report) line = tools::printable(line);
    // Its standard output is Shift-JIS: the menu itself when the file
    // could not be created, else its few messages.
    out_text += '\n';
    take_lines(out_text, out_lines);
    bool menu_text = false;
    for (const std::string& line : out_lines) menu_text = menu_text || (!line.empty() && line[0] == ':');
    if (menu_text) {
        v.report.push_back("(its menu, " + counted(out_lines.size(), "line") +
                           ", went to standard output: the menu file could not be created)");
    } else {
        for (const std::string& line : out_lines) v.report.push_back(tools::shown(line));
    }
    if (pid < 0) return -1;
    return exit_status(status);
}

bool runnable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The menugen program the user has: the one beside this viewer, else the
// first along PATH (of its folders named from the root). Never a program
// that a menu file names: menu files come from other people.
std::optional<std::string> own_menugen() {
    std::vector<char> self(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", self.data(), PATH_MAX);
    if (n > 0) {
        std::string beside(self.data(), static_cast<size_t>(n));
        beside.resize(beside.rfind('/') + 1);
        beside += "menugen";
        if (runnable(beside)) return beside;
    }
    const char* path = getenv("PATH");
    for (std::string_view rest = path ? path : ""; !rest.empty();) {
        const size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = std::string(folder) + "/menugen";
        if (runnable(candidate)) return candidate;
    }
    return std::nullopt;
}

// $PAGER is returned as it stands and may hold options, since page_files() passes it through a
// shell. Otherwise the first of the three names the shell can find is used, with "more" as the
// last resort.
std::string pager_command() {
    const char* pager = getenv("PAGER");
    if (pager && *pager) return pager;
    for (const char* name : {"pager", "less", "more"}) {
        std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
        if (system(probe.c_str()) == 0) return name;
    }
    return "more";
}

// The program a command's first word runs, its symbolic links followed
// (Debian's pager is a link to less), by its file name.
std::string program_name_of(const std::string& command) {
    const size_t start = command.find_first_not_of(" \t");
    if (start == std::string::npos) return std::string();
    const std::string word = command.substr(start, command.find_first_of(" \t", start) - start);
    std::string path = word;
    if (word.find('/') == std::string::npos) {
        path.clear();
        const char* folders = getenv("PATH");
        for (std::string_view rest = folders ? folders : ""; !rest.empty() && path.empty();) {
            const size_t colon = rest.find(':');
            const std::string candidate = std::string(rest.substr(0, colon)) + "/" + word;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (runnable(candidate)) path = candidate;
        }
        if (path.empty()) return word;
    }
    char real[PATH_MAX];
    if (realpath(path.c_str(), real)) path = real;
    return path.substr(path.rfind('/') + 1);
}

// Whether the pager keeps the screen until its user leaves it, so that the
// viewer may draw its menu at once: less (unless -F makes it quit at the
// end of a short file) and its kind. A pager that only prints (cat), or
// that ends at the end of the file (more), leaves what it printed on the
// screen until a key is pressed.
bool pager_keeps_screen(const std::string& command) {
    const std::string name = program_name_of(command);
    if (name == "less") {
        // -F in the command's options or in LESS, where the leading '-'
        // may be left out.
        const char* options = getenv("LESS");
        std::string letters = options ? options : "";
        size_t at = 0;
        while ((at = command.find(" -", at)) != std::string::npos) {
            const size_t end = command.find(' ', at + 1);
            letters += " " + command.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            at += 2;
        }
        const bool quits = letters.find("--quit-if-one-screen") != std::string::npos ||
                           letters.find('F') != std::string::npos;
        return !quits;
    }
    for (const char* kept : {"most", "lv", "w3m", "vim", "view", "nvim", "vi", "nano", "emacs"})
        if (name == kept) return true;
    return false;
}

// The files of a viewer command, converted to the terminal's encoding with
// Linux line ends, handed to $PAGER.
void page_files(Viewer& v, const std::vector<std::string>& dos_paths) {
    char folder[] = "/tmp/menugen-view.XXXXXX";
    if (!mkdtemp(folder)) {
        v.message = "cannot make a folder for the pager";
        return;
    }
    std::vector<std::string> copies;
    std::string missing;
    for (const std::string& dos_path : dos_paths) {
        view::HostFile f = view::locate(dos_path);
        std::optional<std::string> bytes;
        if (f.exists) bytes = tools::read_whole_file(f.host);
        if (!bytes) {
            missing += (missing.empty() ? "" : ", ") + dos_path + (f.unmapped ? " (drive not mapped)" : "");
            continue;
        }
        std::string shown;
        for (char c : tools::to_terminal(*bytes))
            if (c != '\r') shown += c;
        size_t cut = dos_path.find_last_of("\\/:");
        std::string name = cut == std::string::npos ? dos_path : dos_path.substr(cut + 1);
        std::string copy = std::string(folder) + "/" + (name.empty() ? "file" : name);
        std::ofstream(copy, std::ios::binary) << shown;
        copies.push_back(copy);
    }
    if (!copies.empty()) {
        const std::string pager = pager_command();
        std::vector<std::string> args{"/bin/sh", "-c", pager + " \"$@\"", "sh"};
        args.insert(args.end(), copies.begin(), copies.end());
        int code = run_outside("/bin/sh", args, !pager_keeps_screen(pager));
        if (code != 0 && missing.empty()) v.message = "the pager ended with exit status " + std::to_string(code);
    }
    for (const std::string& copy : copies) unlink(copy.c_str());
    rmdir(folder);
    if (!missing.empty()) v.message = "no such file: " + missing;
}

// What picking an entry that does nothing says: for a room or library
// whose pad file is missing, the file.
std::string nothing_message(const view::Block& block, const view::Entry* entry) {
    const std::string pad = entry ? view::pad_file_of(block, *entry) : std::string();
    if (pad.empty()) return "this entry does nothing";
    if (view::locate(pad).exists)
        return pad + " is there now, but was not when MENUGEN wrote this menu: the entry does nothing until a new build";
    return "no pad file " + pad + ": this entry does nothing";
}

// Runs `command`, the command of `entry` when it is an entry's.
void run_command(Viewer& v, const std::string& command, const view::Entry* entry = nullptr) {
    std::shared_ptr<view::MenuFile> file = v.here().file;
    const view::Block* block = v.here().block;
    bool loaded = false;
    for (const view::Step& step : view::parse_command(*block, command)) {
        switch (step.kind) {
            case view::StepKind::nothing:
                v.message = nothing_message(*block, entry);
                return;
            case view::StepKind::action:
                break;
            case view::StepKind::jump: {
                bool exact = false;
                const view::Block* target = file->find(step.target, &exact);
                if (!target) {
                    v.message = "jump to " + step.target + ": no block has that label";
                    return;
                }
                if (!exact) v.message = "no block " + step.target + "; shown: " + target->label + ", the first label that begins with it";
                v.go(file, target);
                loaded = false;
                break;
            }
            case view::StepKind::load: {
                view::HostFile f = view::locate(step.target);
                std::optional<view::MenuFile> menu;
                if (f.exists) menu = view::load_menu(f.host, step.target);
                if (!menu) {
                    v.message = "cannot load " + step.target +
                                (f.unmapped       ? ": its drive is not mapped"
                                 : errno == EFBIG ? ": larger than a menu program could load"
                                                  : "");
                    return;
                }
                file = std::make_shared<view::MenuFile>(std::move(*menu));
                loaded = true;
                break;
            }
            case view::StepKind::program: {
                // The user's own menugen runs, whatever file "@z" names.
                // Argument 0 is where "@z" leads, so that the run takes the
                // keyword file beside it, as MENUGEN started there would.
                const std::optional<std::string> menugen = own_menugen();
                std::optional<dos::host::FoundProgram> found = dos::host::find_program(step.target);
                if (!menugen || !found) {
                    v.message = "cannot run " + step.target +
                                (menugen ? ": not found" : ": no menugen beside menugen-view or along PATH");
                    return;
                }
                std::vector<std::string> args{found->host};
                args.insert(args.end(), step.arguments.begin(), step.arguments.end());
                int code = run_menugen(v, *menugen, args, tools::shown(step.text));
                if (code != 0) v.message = step.text + ": exit status " + std::to_string(code);
                break;
            }
            case view::StepKind::foreign:
                v.message = "NAV would run " + step.target + ", which is not MENUGEN; not run here: " + step.text;
                return;
            case view::StepKind::viewer:
                page_files(v, step.arguments);
                return;
            case view::StepKind::other:
                v.message = "NAV would run: " + step.text;
                return;
        }
    }
    if (loaded) {
        if (const view::Block* first = file->first()) v.go(file, first);
    }
}

void pick(Viewer& v, int index) {
    const view::Block* b = v.here().block;
    if (index < 0 || index >= static_cast<int>(b->entries.size())) return;
    v.here().selected = index;
    const view::Entry& entry = b->entries[static_cast<size_t>(index)];
    run_command(v, entry.command, &entry);
}

// Numbers 1 to 10 are the plain keys and 11 to 20 the shifted ones, so "k:F13" is Shift-F3, and
// the message says "F3 with Shift".
void function_key(Viewer& v, int number) {
    std::string name = "k:F" + std::to_string(number);
    const view::Directive* d = v.here().block->directive(name);
    if (!d || d->argument.empty()) {
        v.message = "F" + std::to_string(number > 10 ? number - 10 : number) + (number > 10 ? " with Shift" : "") +
                    " has no command";
        return;
    }
    run_command(v, d->argument);
}

int interactive(std::shared_ptr<view::MenuFile> file, const view::Block* start) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        fprintf(stderr, "menugen-view: the viewer needs a terminal; --dump prints the screens as text\n");
        return 2;
    }
    setenv("ESCDELAY", "25", 0);
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    Viewer v;
    v.go(std::move(file), start);
    while (!v.quit) {
        draw(v);
        int c = getch();
        v.message.clear();
        v.report.clear();
        Place& p = v.here();
        int count = static_cast<int>(p.block->entries.size());
        if (c == 24 || c == 3) break;  // Ctrl-X, Ctrl-C
        switch (c) {
            case KEY_UP: if (p.selected > 0) --p.selected; break;
            case KEY_DOWN: if (p.selected + 1 < count) ++p.selected; break;
            case KEY_HOME: p.selected = 0; break;
            case KEY_END: p.selected = count ? count - 1 : 0; break;
            case KEY_ENTER: case '\n': case '\r': pick(v, p.selected); break;
            case KEY_NPAGE: {
                const view::Directive* n = p.block->directive("n");
                if (n) run_command(v, n->argument);
                else v.message = "no next page";
                break;
            }
            case 27: case KEY_BACKSPACE: case KEY_LEFT: case 127: case 8:
                if (v.history.size() > 1) v.history.pop_back();
                else v.quit = true;
                break;
            case KEY_RESIZE: break;
            case 26: suspend(); break;  // Ctrl-Z
            default:
                if (c >= KEY_F(1) && c <= KEY_F(10)) {
                    function_key(v, c - KEY_F(0));
                } else if (c >= KEY_F(13) && c <= KEY_F(22)) {
                    function_key(v, c - KEY_F(12) + 10);  // Shift-F1 reaches curses as F13
                } else if (c > 32 && c < 127) {
                    const view::Entry* e = view::entry_for_key(*p.block, c);
                    if (!e) {
                        v.message = std::string("no entry has the key ") + static_cast<char>(c);
                        break;
                    }
                    pick(v, static_cast<int>(e - p.block->entries.data()));
                }
        }
    }
    endwin();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "");
    enum class Mode { view, dump, check } mode = Mode::view;
    const char* block = nullptr;
    const char* name = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") {
            fputs(usage, stdout);
            return 0;
        } else if (a == "--version") {
            fputs(dos::host::version_text("menugen-view", dos::host::package_version()).c_str(), stdout);
            return 0;
        } else if (a == "--dump") {
            mode = Mode::dump;
        } else if (a == "--check") {
            mode = Mode::check;
        } else if (a == "--block" && i + 1 < argc) {
            block = argv[++i];
        } else if (a.rfind("--block=", 0) == 0) {
            block = argv[i] + 8;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            fprintf(stderr, "menugen-view: unknown option %s\n%s", argv[i], usage);
            return 2;
        } else if (!name) {
            name = argv[i];
        } else {
            fprintf(stderr, "menugen-view: one menu file at a time\n");
            return 2;
        }
    }
    if (!name) {
        fputs(usage, stderr);
        return 2;
    }
    std::optional<view::MenuFile> menu = view::load_menu(host_path_of(name), name);
    if (!menu && errno == EFBIG) {
        fprintf(stderr, "menugen-view: %s is larger than the %zu bytes a menu program could load\n", name,
                view::largest_menu_file);
        return 2;
    }
    if (!menu) {
        fprintf(stderr, "menugen-view: cannot read %s: %s\n", name, strerror(errno));
        return 2;
    }
    if (mode == Mode::check) return check(*menu, host_path_of(name));
    if (mode == Mode::dump) return dump(*menu, block);
    auto file = std::make_shared<view::MenuFile>(std::move(*menu));
    const view::Block* start = block ? file->find(block) : file->first();
    if (!start) {
        fprintf(stderr, "menugen-view: %s: %s\n", name, block ? "no block has that label" : "the file holds no line");
        return 1;
    }
    return interactive(file, start);
}
