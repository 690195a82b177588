// menugen-view: shows a menu file one block at a time, as a menu program
// would present it, and follows its jumps, the split-mode chain and the
// viewer commands on pad files and global logs. A preview of the file: the
// colours and window positions are the menu program's own.
#include <curses.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    "                 that is not MENUGEN; exit status 1 when there is one\n"
    "  --block LABEL  start at (or dump) block LABEL instead of main\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Keys: an entry's key picks it, as do the arrows and Enter; PageDown goes\n"
    "to the next page (#n); F1-F10 and Shift-F1-F10 run the key bars'\n"
    "commands; Esc goes back and quits from the first screen; Ctrl-X quits.\n"
    "The split-mode chain runs your own menugen (beside menugen-view, else\n"
    "along PATH), never a program the file names; other commands are shown.\n"
    "DOS paths in the file are found through DOSDRIVE_C, DOSDRIVE_D, ...\n";

// The file named on the command line: a host path, or a DOS path on a
// mapped drive.
std::string host_path_of(const std::string& name) {
    struct stat st;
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
    if (fflush(stdout) == 0 && !ferror(stdout)) return status;
    fprintf(stderr, "menugen-view: cannot write the output: %s\n", strerror(errno));
    return 2;
}

int dump(const view::MenuFile& file, const char* only) {
    bool any = false;
    for (const view::Block& b : file.blocks) {
        if (only && (b.line == 0 || b.label != only)) continue;
        for (const std::string& line : view::screen_lines(view::make_screen(b))) write_terminal(stdout, line);
        fputc('\n', stdout);
        any = true;
    }
    if (only && !any) {
        fprintf(stderr, "menugen-view: %s: no block has the label %s\n", file.name.c_str(), only);
        return 1;
    }
    return flushed(0);
}

int check(const view::MenuFile& file) {
    int errors = 0;
    for (const view::Finding& f : view::check_menu(file)) {
        std::string line = file.name + ":" + std::to_string(f.line) + ": " + (f.error ? "" : "note: ") + f.text;
        write_terminal(stdout, line);
        if (f.error) ++errors;
    }
    printf("%s: %d problem%s\n", tools::printable(file.name).c_str(), errors, errors == 1 ? "" : "s");
    return flushed(errors ? 1 : 0);
}

// ---- the interactive viewer ------------------------------------------

struct Place {
    std::shared_ptr<view::MenuFile> file;
    const view::Block* block;
    int selected = 0;
    int top = 0;
};

struct Viewer {
    std::vector<Place> history;
    std::string message;  // Shift-JIS, shown on the status line
    bool quit = false;

    Place& here() { return history.back(); }
    void go(std::shared_ptr<view::MenuFile> file, const view::Block* block) {
        history.push_back(Place{std::move(file), block});
    }
};

// Columns that `s` (terminal encoding) takes.
int columns(const std::wstring& w) {
    int n = 0;
    for (wchar_t c : w) {
        int width = wcwidth(c);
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
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            w += L'?';
            ++p;
            state = std::mbstate_t{};
            continue;
        }
        if (n == 0) n = 1;
        w += c;
        p += n;
    }
    return w;
}

// Writes a Shift-JIS text on row `row` from column `col`, cut at the
// screen's edge.
void put(int row, int col, const std::string& sjis, bool centre = false) {
    std::wstring w = widen(tools::shown(sjis));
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
    attron(A_REVERSE);
    mvhline(LINES - 1, 0, ' ', COLS);
    put(LINES - 1, 0,
        v.message.empty() ? std::string("key or Enter: pick   PgDn: next page   Esc: back   Ctrl-X: quit") : v.message);
    attroff(A_REVERSE);
    refresh();
}

// Runs a host program with the terminal given back to it meanwhile.
int run_outside(const std::string& path, const std::vector<std::string>& args) {
    def_prog_mode();
    endwin();
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    reset_prog_mode();
    refresh();
    if (pid < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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

std::string pager_command() {
    const char* pager = getenv("PAGER");
    if (pager && *pager) return pager;
    for (const char* name : {"pager", "less", "more"}) {
        std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
        if (system(probe.c_str()) == 0) return name;
    }
    return "more";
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
        std::vector<std::string> args{"/bin/sh", "-c", pager_command() + " \"$@\"", "sh"};
        args.insert(args.end(), copies.begin(), copies.end());
        int code = run_outside("/bin/sh", args);
        if (code != 0 && missing.empty()) v.message = "the pager ended with exit status " + std::to_string(code);
    }
    for (const std::string& copy : copies) unlink(copy.c_str());
    rmdir(folder);
    if (!missing.empty()) v.message = "no such file: " + missing;
}

void run_command(Viewer& v, const std::string& command) {
    std::shared_ptr<view::MenuFile> file = v.here().file;
    const view::Block* block = v.here().block;
    bool loaded = false;
    for (const view::Step& step : view::parse_command(*block, command)) {
        switch (step.kind) {
            case view::StepKind::nothing:
                v.message = "this entry does nothing";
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
                int code = run_outside(*menugen, args);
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
    run_command(v, b->entries[static_cast<size_t>(index)].command);
}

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
    if (mode == Mode::check) return check(*menu);
    if (mode == Mode::dump) return dump(*menu, block);
    auto file = std::make_shared<view::MenuFile>(std::move(*menu));
    const view::Block* start = block ? file->find(block) : file->first();
    if (!start) {
        fprintf(stderr, "menugen-view: %s: %s\n", name, block ? "no block has that label" : "the file holds no line");
        return 1;
    }
    return interactive(file, start);
}
