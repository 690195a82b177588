// The runner of the DOS-kernel case tables (tests/README.md tells the form):
//
//   kernel_cases run TABLE KERNEL WORK [--let NAME=VALUE]...
//       lays out the drives of every case of TABLE, runs the native build
//       where a case compares with it, boots KERNEL (dosbox or freedos)
//       through the adapter ($(adapter), tests/kernel/boot.sh) as few times
//       as the drives allow, and writes each case's outcome to
//       WORK/results/NAME. Ends with 0 when every boot ran, 77 when the
//       adapter says the kernel cannot be started here, 1 otherwise.
//   kernel_cases report WORK NAME
//       prints the outcome of case NAME; 0 when it passed, 77 when its
//       kernel was skipped, 1 when it failed or has no outcome.
//   kernel_cases ctest OUT.cmake KERNEL PREFIX WORK-ROOT [--let ...] -- TABLE...
//       writes the ctest lines of the tables: one fixture test a table,
//       PREFIX.TABLE, that runs it, and one test a case, PREFIX.TABLE.CASE,
//       that reports it.
//
// Every case of a table that shares drive C: runs in one boot. DOSBox takes
// the drives of several units in one boot (MOUNT between them); FreeDOS
// boots once a unit, the boots in parallel.
#include <fcntl.h>
#include <fnmatch.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// ---- small helpers ---------------------------------------------------------

std::string read_file(const fs::path& path, bool* found = nullptr) {
    // A missing file reads as an empty string, so a caller that must tell the two apart passes
    // FOUND. Binary mode keeps the CRs, which the checks compare.
    std::ifstream in(path, std::ios::binary);
    // Taken from the stream right after the open, before anything is read, so an empty file still
    // counts as found.
    if (found) *found = bool(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folders above PATH are made when missing, so callers can name a file in a folder that is not
// there yet. Bytes go out as given: callers that write DOS text add the CR LF themselves.
void write_file(const fs::path& path, const std::string& bytes, bool append = false) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << bytes;
}

Strings split_words(const std::string& text) {
    Strings words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string trim(const std::string& s) {
    // The blanks include CR, so a table saved with CR LF line ends reads the same. "  a b\r" gives
    // "a b"; a text of blanks alone gives "".
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::string first_word(const std::string& s, std::string* rest) {
    // Cuts at the first space alone, not at a tab, and keeps what follows as it stands: "a  b"
    // gives "a" and the rest " b". Without a space the rest is "". REST must not be S itself, for
    // it is written before S is read for the result.
    size_t e = s.find(' ');
    if (rest) *rest = e == std::string::npos ? "" : s.substr(e + 1);
    return s.substr(0, e);
}

std::string upper(std::string s) {
    // toupper takes the value of an unsigned char; a byte above 127 passed as a negative char
    // would be outside its range.
    for (char& c : s) c = char(toupper((unsigned char)c));
    return s;
}

// Escapes in texts: \r \n \t \\ \xHH and \{N*TEXT}, TEXT repeated N times;
// a backslash before any other byte stands for itself (C:\NAV).
std::string unescape(const std::string& s) {
    // Case counts here: C:\NAV keeps its backslash, but C:\nav would lose it to a line feed. Table
    // paths that pass through this are therefore written in capitals or with the backslash
    // doubled.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) { out += s[i]; continue; }
        char c = s[++i];
        if (c == 'r') out += '\r';
        else if (c == 'n') out += '\n';
        else if (c == 't') out += '\t';
        else if (c == '\\') out += '\\';
        else if (c == 'x' && i + 2 < s.size()) { out += char(strtol(s.substr(i + 1, 2).c_str(), nullptr, 16)); i += 2; }
        else if (c == '{') {
            size_t star = s.find('*', i), close = s.find('}', i);
            int count = atoi(s.substr(i + 1, star - i - 1).c_str());
            std::string part = unescape(s.substr(star + 1, close - star - 1));
            for (int k = 0; k < count; ++k) out += part;
            // The loop's own step then moves past the closing brace.
            i = close;
        } else {
            out += '\\';
            out += c;
        }
    }
    return out;
}

// The repeats alone, for batch lines, whose backslashes are DOS's.
std::string repeats(const std::string& s) {
    // \{3*AB} C:\NEW gives ABABAB C:\NEW: the \N stays as it is, and the repeated text is copied
    // without a look at escapes. As in unescape, the text ends at the first closing brace.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "\\{") != 0) { out += s[i]; continue; }
        size_t star = s.find('*', i), close = s.find('}', i);
        int count = atoi(s.substr(i + 2, star - i - 2).c_str());
        for (int k = 0; k < count; ++k) out += s.substr(star + 1, close - star - 1);
        i = close;
    }
    return out;
}

std::string to_cp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    // CP932 takes at most two bytes a character and UTF-8 at least one, so twice the length is
    // room enough for the whole result.
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size(), out_left = out.size();
    char* o = out.data();
    iconv(cd, &in, &in_left, &o, &out_left);
    iconv_close(cd);
    // iconv counts OUT_LEFT down as it writes; what is left of it is the unused tail of the
    // buffer.
    out.resize(out.size() - out_left);
    return out;
}

// A text for a message: control bytes shown, cut at 200 bytes.
std::string shown(const std::string& bytes) {
    // The cut is made on the raw bytes, before control bytes grow into escapes, so the result can
    // be longer than 200. Bytes above 127 are passed on as they are.
    std::string out;
    // Unsigned, or bytes above 127 would count as less than 32 and be shown as control bytes.
    for (unsigned char c : bytes.substr(0, 200)) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 32) { char b[8]; snprintf(b, sizeof b, "\\x%02X", c); out += b; }
        else out += char(c);
    }
    if (bytes.size() > 200) out += "...";
    return out;
}

// Runs ARGV with the working folder CWD and the environment ENV (NAME=VALUE),
// standard input from /dev/null, output and error to the files named (or
// inherited when empty). Returns the exit code, or -1.
int run_program(const Strings& argv, const std::string& cwd, const Strings* env, const std::string& out,
                const std::string& err) {
    // The child sets up its folder and streams before the exec, so the parent's own stay as they
    // were. The parent waits, so a call returns only when the program has ended. A caller that
    // wants programs side by side forks around this, as boot_and_check does.
    pid_t pid = fork();
    if (pid == 0) {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        int in = open("/dev/null", O_RDONLY);
        // With /dev/null as input, a program that asks for a key or a line gets the end of file
        // instead of waiting for a terminal.
        dup2(in, 0);
        if (!out.empty()) dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        if (!err.empty()) dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (env) {
            // ENV replaces the whole environment and adds nothing to ours, so callers build the
            // full list. execve does not search PATH: with ENV given, ARGV[0] must be a path.
            // Without it execvp searches as a shell does.
            for (auto& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            execve(args[0], args.data(), envp.data());
        } else {
            execvp(args[0], args.data());
        }
        // Reached only when the exec failed; 127 is the code a shell gives for a command it cannot
        // find. _exit leaves out the flush of the stdio buffers copied from the parent, whose text
        // would otherwise be printed twice.
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    // A program ended by a signal has no exit code and gives -1, like a failed fork.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// FROM's tree into the folder TO, with the files' times (cp -a) or new ones.
void copy_tree(const fs::path& from, const fs::path& to, bool keep_times) {
    fs::create_directories(to);
    // The "/." makes cp copy what is in FROM, dot files as well, into the folder made above. FROM
    // alone would end up as a folder inside TO, since TO already exists.
    run_program({"cp", keep_times ? "-a" : "-r", (from / ".").string(), to.string()}, "", nullptr, "", "");
}

// Single quotes stop all expansion by the shell, and a quote within is written by closing,
// escaping and opening again: a'b becomes 'a'\''b'.
std::string shell_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The standard output of a shell command.
std::string command_output(const std::string& command, int* status = nullptr) {
    // Standard error is not caught and goes where ours goes, unless COMMAND redirects it itself,
    // as golden_check does with 2>&1. STATUS is -1 when the shell was ended by a signal.
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int s = pclose(p);
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

// ---- the tables ------------------------------------------------------------

struct Line {
    // Filled by read_lines after a kernel prefix is taken off and $(NAME) is replaced. REST still
    // holds its escapes, which the line's user undoes with unescape; in command lines the repeats
    // alone are already written out.
    std::string verb, rest;
    std::string where;  // FILE:LINE, for messages
};

// A case is of one of three kinds, told by which field is filled: GOLDEN names a folder of inputs
// and expected files, OUTCOME is a line some file must hold, and with both empty the lines say
// what to run and check. batch_lines and check ask in that order.
struct Case {
    Case(std::string n, int i) : name(std::move(n)), index(i) {}
    std::string name;
    // Counted from 1 through the whole table and not within a unit, because on DOSBox the units
    // share one D: and their files would overwrite each other.
    int index = 0;            // K<index> names its files on D:
    std::vector<Line> lines;
    std::string golden;       // a golden case's folder
    std::string outcome;      // an outcome line's wanted text ("NAME: OUTCOME")
    std::string outcome_file;
};

// Cases of a unit share its C:, and what one of them leaves there the next one finds. The order of
// the cases is therefore part of the test.
struct Unit {
    explicit Unit(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<Line> lines;  // the unit's own setup, in order
    std::vector<Case> cases;
    // Host folders, set by Runner::run before any setup: C and D are the DOS side's drives, N and
    // ND the native build's counterparts, and NATIVE_OUT holds the output and exit codes of the
    // native runs.
    fs::path c, d, n, nd, native_out;
    bool native = false;      // some case runs the native build
    // A native-link line changes this to the place where it puts the link.
    std::string native_program = "TOOLS/MENUGEN.EXE";  // below N:
};

struct Table {
    std::string name;
    // Asked only when the ctest lines are written; "run" takes a table on whichever kernel it is
    // given.
    Strings kernels;
    // Handed to the adapter as an argument and to hooks as SECONDS.
    int seconds = 60;
    // C_SIZE and ORDER reach the adapter as FD_C_SIZE and FD_ORDER; FIXTURE is a ctest fixture
    // that the table's run requires.
    std::string c_size, order, fixture;
    std::vector<Line> batch;  // lines at the head of every RUN.BAT
    std::vector<Unit> units;
};

struct Context {
    std::string kernel;
    // Filled in turn by main, by --let and by the table's own let lines, a later value replacing
    // an earlier one. Runner takes root, dos, tools, native and adapter from here.
    std::map<std::string, std::string> vars;
    fs::path work;
};

// One pass from left to right: a value put in is not searched again for $(...). A plain $C is left
// alone, which lets hook lines use shell variables. A name without a value ends the program, so a
// misspelt one cannot turn into an empty part of a path.
std::string expand(const std::string& text, const std::map<std::string, std::string>& vars, const std::string& where) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '(') {
            size_t close = text.find(')', i);
            std::string name = text.substr(i + 2, close - i - 2);
            auto it = vars.find(name);
            if (it == vars.end()) {
                fprintf(stderr, "%s: no value for $(%s)\n", where.c_str(), name.c_str());
                exit(2);
            }
            out += it->second;
            i = close;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Includes are read in place by a call to itself with the same CTX and OUT, so a let in an
// included file holds for the lines after the include as well.
void read_lines(const fs::path& file, Context& ctx, std::vector<Line>& out) {
    std::ifstream in(file);
    if (!in) {
        fprintf(stderr, "cannot read %s\n", file.c_str());
        exit(2);
    }
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        std::string where = file.filename().string() + ":" + std::to_string(number);
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // KERNEL: LINE holds on that kernel alone.
        std::string rest, verb = first_word(line, &rest);
        if (verb == "dosbox:" || verb == "freedos:") {
            // A line for the other kernel is dropped before its $(NAME)s are looked up, so it may
            // name variables that have no value on this kernel.
            if (verb != ctx.kernel + ":") continue;
            line = trim(rest);
            verb = first_word(line, &rest);
        }
        if (verb == "let") {
            std::string value, name = first_word(rest, &value);
            // The value is expanded now, not where it is used, so a later let of a name within it
            // does not change it.
            ctx.vars[name] = expand(value, ctx.vars, where);
            continue;
        }
        if (verb == "include") {
            // The path counts from the folder of the file that holds the include, while $(table)
            // stays the folder of the table itself.
            read_lines(file.parent_path() / expand(rest, ctx.vars, where), ctx, out);
            continue;
        }
        std::string value = expand(rest, ctx.vars, where);
        static const std::set<std::string> commands = {"run", "run-out", "run-plain", "before", "after", "batch", "set"};
        // Only command lines get their repeats here. Texts of lines such as write or out keep
        // theirs for unescape, which handles them together with the other escapes.
        if (commands.count(verb)) value = repeats(value);
        out.push_back({verb, value, where});
    }
}

Table read_table(const fs::path& file, Context& ctx) {
    Table t;
    t.name = file.stem().string();
    // Set before the lines are read, so that they can use $(table). Made absolute because hooks
    // run in the work folder, where a relative path would lead elsewhere.
    ctx.vars["table"] = fs::absolute(file.parent_path()).string();
    std::vector<Line> lines;
    read_lines(file, ctx, lines);
    int index = 0;
    auto unit = [&]() -> Unit& {
        // A table without a unit line gets one unit, "c", made by the first line that needs it.
        if (t.units.empty()) t.units.emplace_back("c");
        return t.units.back();
    };
    for (auto& l : lines) {
        // The lines tested from here to batch belong to the whole table wherever they stand, even
        // below a case. A unit or case line opens a new one, and the lines after it go to the
        // latest.
        if (l.verb == "kernels") t.kernels = split_words(l.rest);
        else if (l.verb == "seconds") t.seconds = atoi(l.rest.c_str());
        else if (l.verb == "c-size") t.c_size = l.rest;
        else if (l.verb == "order") t.order = l.rest;
        else if (l.verb == "requires") t.fixture = l.rest;
        else if (l.verb == "batch") t.batch.push_back(l);
        else if (l.verb == "unit") t.units.emplace_back(l.rest);
        else if (l.verb == "case") {
            unit().cases.emplace_back(l.rest, ++index);
        } else if (l.verb == "golden") {
            // One unit and one case a folder of golden cases.
            fs::path dir = file.parent_path() / l.rest;
            Strings names;
            for (auto& e : fs::directory_iterator(dir))
                if (e.is_directory()) names.push_back(e.path().filename().string());
            // The order in which a folder is listed is not fixed. Sorting gives the cases the same
            // numbers and the same boot order on each run.
            std::sort(names.begin(), names.end());
            for (auto& name : names) {
                t.units.emplace_back(name);
                Case k{name, ++index};
                k.golden = fs::absolute(dir / name).string();
                t.units.back().cases.push_back(k);
            }
        } else if (l.verb == "outcomes") {
            // outcomes D:\FILE COMMAND...: a case a line "NAME: OUTCOME" of
            // COMMAND's output; FILE must hold that line.
            std::string command, target = first_word(l.rest, &command);
            // The command runs whenever the table is read, so also when the ctest lines are
            // written: what it needs must exist by then.
            std::istringstream out(command_output(command));
            for (std::string o; std::getline(out, o);) {
                if (o.empty()) continue;
                // The name is what stands before the first colon: "OPEN: yes" gives the case OPEN,
                // with the whole line kept as its outcome.
                Case k{o.substr(0, o.find(':')), ++index};
                k.outcome = o;
                k.outcome_file = target;
                unit().cases.push_back(k);
            }
        } else if (unit().cases.empty()) {
            // Until the unit has its first case, a line is setup of the unit; afterwards it
            // belongs to the latest case.
            unit().lines.push_back(l);
        } else {
            unit().cases.back().lines.push_back(l);
        }
    }
    // Names must differ across the units too: by_name, the outcomes, the result files and the
    // ctest names all go by the case name alone.
    std::set<std::string> names;
    for (auto& u : t.units)
        for (auto& k : u.cases)
            if (!names.insert(k.name).second) {
                fprintf(stderr, "%s: two cases named %s\n", file.c_str(), k.name.c_str());
                exit(2);
            }
    return t;
}

bool runs_on(const Table& t, const std::string& kernel) {
    // A table without a kernels line has an empty list and so runs on none: the ctest lines leave
    // it out.
    return std::find(t.kernels.begin(), t.kernels.end(), kernel) != t.kernels.end();
}

// ---- one table's run -------------------------------------------------------

struct Outcome {
    // A case passes when FAILURES is empty. Notes are written to its result either way and do not
    // fail it.
    Strings failures, notes;
};

// Thrown by setup when a hook asks for the table to be skipped, and caught in run, which then ends
// with 77 before anything is booted.
struct Skip {};

// run sets the units' folders, setup_all fills them and makes the native runs, and boot_and_check
// boots and judges. The order is fixed: the host paths need the folders, and the checks need the
// files of both sides.
struct Runner {
    bool skipped_by_hook = false;
    Context& ctx;
    Table& table;
    std::map<std::string, Outcome> outcomes;
    std::map<std::string, const Case*> by_name;
    fs::path root, dos, tools, native;

    Runner(Context& c, Table& t) : ctx(c), table(t) {
        root = ctx.vars["root"];
        dos = ctx.vars["dos"];
        tools = ctx.vars["tools"];
        native = ctx.vars["native"];
        // These point into the table's own vectors, so no unit or case may be added or moved once
        // a Runner exists.
        for (auto& u : table.units)
            for (auto& k : u.cases) by_name[k.name] = &k;
    }

    // A DOS path of the tables to a host path: C:\ and D:\ the unit's drives,
    // N:\ the native build's copy of C:, ND:\ its D:, W:\ the table's work
    // folder.
    fs::path host(const Unit& u, const std::string& dos_path) const {
        size_t colon = dos_path.find(":\\");
        std::string drive = upper(dos_path.substr(0, colon));
        std::string rel = colon == std::string::npos ? dos_path : dos_path.substr(colon + 2);
        std::replace(rel.begin(), rel.end(), '\\', '/');
        fs::path base = drive == "C" ? u.c : drive == "D" ? u.d : drive == "N" ? u.n : drive == "ND" ? u.nd : ctx.work;
        return rel.empty() ? base : base / rel;
    }

    // Case 7 gives K7, and with it D:\K7.OUT, K7.ERR and K7.RC: short enough for a DOS name
    // whatever the case is called.
    std::string key(const Case& k) const { return "K" + std::to_string(k.index); }

    // The native build's side of a path of C: or D: (N: and ND:).
    static std::string native_side(const std::string& dos_path) {
        // D:\K3.LOG gives ND:\K3.LOG and C:\NAV\X gives N:\NAV\X. The path must hold a colon,
        // since substr throws without one; callers therefore look at the line's verb first.
        std::string drive = upper(dos_path.substr(0, dos_path.find(':')));
        return (drive == "D" ? "ND" : "N") + dos_path.substr(dos_path.find(':'));
    }

    // What a hook sees: our own environment, the host folders under their drive names, and the
    // table's variables as VAR_NAME in capitals, so that "let size 5" arrives as VAR_SIZE=5.
    Strings hook_env(const Unit& u) const {
        Strings env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        for (auto& [name, value] : std::map<std::string, std::string>{
                 {"C", u.c}, {"D", u.d}, {"N", u.n}, {"ND", u.nd}, {"W", ctx.work}, {"KERNEL", ctx.kernel},
                 {"DOS", dos}, {"TOOLS", tools}, {"NATIVE", native}, {"ROOT", root},
                 {"ADAPTER", ctx.vars["adapter"]}, {"SECONDS", std::to_string(table.seconds)},
                 {"FD_C_SIZE", table.c_size}, {"TZ", "UTC"}})
            env.push_back(name + "=" + value);
        for (auto& [name, value] : ctx.vars) env.push_back("VAR_" + upper(name) + "=" + value);
        return env;
    }

    // A hook: a script of the table's folder run with bash; its standard
    // output lines are failures, its standard error lines notes.
    bool hook(const Unit& u, const std::string& rest, Outcome* outcome) {
        // The arguments are shell words, and may name the drives ("$C").
        std::string args, script = first_word(rest, &args);
        // The script's path is quoted, but the arguments are left for the shell to split and
        // expand, which is how "$C" in a table turns into a folder. exec makes the script's exit
        // code the one we get.
        Strings argv = {"/bin/bash", "-c",
                        "exec bash " + shell_quote((fs::path(ctx.vars["table"]) / script).string()) + " " + args};
        // Each hook writes over these two files, so they are read before the next one runs.
        fs::path out = ctx.work / "hook.out", err = ctx.work / "hook.err";
        Strings env = hook_env(u);
        int rc = run_program(argv, ctx.work, &env, out, err);
        auto lines = [](const std::string& text) {
            Strings all;
            std::istringstream in(text);
            for (std::string l; std::getline(in, l);) all.push_back(l);
            return all;
        };
        Strings fails = lines(read_file(out)), notes = lines(read_file(err));
        // Only a setup hook, called without an OUTCOME, can skip. True is returned so that the
        // caller does not take it for a failed hook; SKIPPED_BY_HOOK tells the difference. After
        // the boot 77 counts as a failure like other codes.
        if (rc == 77 && !outcome) {
            // A setup hook that finds what its table needs missing skips it.
            skipped_by_hook = true;
            write_file(ctx.work / "skipped", read_file(out));
            return true;
        }
        // A hook that fails without a word still needs a failure line, or its case would pass.
        if (rc != 0 && fails.empty()) fails.push_back(script + " ended with " + std::to_string(rc));
        // After the boot each line of standard output is a failure, even when the script ends with
        // 0. During setup the lines are only printed, and the exit code alone decides.
        if (outcome) {
            outcome->failures.insert(outcome->failures.end(), fails.begin(), fails.end());
            outcome->notes.insert(outcome->notes.end(), notes.begin(), notes.end());
        } else if (!fails.empty() || rc != 0) {
            for (auto& f : fails) fprintf(stderr, "%s\n", f.c_str());
            for (auto& f : notes) fprintf(stderr, "%s\n", f.c_str());
        }
        return rc == 0;
    }

    std::string keyword_file_of_example() const {
        return read_file(root / "examples/drive/TOOLS/MENUGEN.DAT");
    }

    void touch(const fs::path& p, time_t when) {
        // Access and modification time are both set, to whole seconds.
        struct timespec ts[2] = {{when, 0}, {when, 0}};
        utimensat(AT_FDCWD, p.c_str(), ts, 0);
    }

    // Takes "@SECONDS" since 1970 or a date and time such as 1995-03-04 12:30:10. The latter is
    // read as UTC through timegm, in line with the gmtime_r of words_of, so the host's time zone
    // does not shift the words a table expects.
    time_t parse_time(const std::string& text) {
        if (!text.empty() && text[0] == '@') return atoll(text.c_str() + 1);
        struct tm tm = {};
        strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
        return timegm(&tm);
    }

    // One setup line on the unit's drives. Returns false for a line that is
    // not setup.
    bool setup(Unit& u, const Line& l, bool after_copy) {
        // Called twice for each line, before and after the copy of C: is taken, and acts in one of
        // the two passes alone. The result says whether the verb is setup at all, so it is true
        // for a setup line that is left to the other pass.
        const std::string& v = l.verb;
        std::string rest;
        std::string a = first_word(l.rest, &rest);
        // Lines that lay out C: before the native build's copy is taken.
        static const std::set<std::string> before = {"drive", "mkdir", "write", "append", "keywords",
                                                     "touch", "touch-like", "hook", "copy"};
        // These come after the copy, so the DOS programs they place on C: are not in the native
        // build's tree.
        static const std::set<std::string> after = {"dos", "dostool", "tool", "native-link", "only-dos", "only-native"};
        if (!before.count(v) && !after.count(v)) return false;
        if (after.count(v) != after_copy) return true;
        if (v == "only-native") {
            // only-native hook SCRIPT: the native build's copy of C: made
            // as the DOS side makes it at run time.
            std::string inner_rest, inner = first_word(l.rest, &inner_rest);
            if (inner != "hook") fail_setup(l, "only-native takes hook");
            if (!hook(u, inner_rest, nullptr)) fail_setup(l, "the hook failed");
            return true;
        }
        if (v == "only-dos") {
            std::string inner_rest, inner = first_word(l.rest, &inner_rest);
            Line copy{inner, inner_rest, l.where};
            static const std::set<std::string> shared = {"mkdir", "write", "append", "touch", "touch-like", "copy", "hook"};
            if (!shared.count(inner)) fail_setup(l, "only-dos takes mkdir, write, append, touch, touch-like, copy, hook");
            // The inner verb is one of the first pass, so false makes it act at once. As the copy
            // is already taken, a change it makes to C: is not seen by the native build.
            return setup(u, copy, false);
        }
        if (v == "drive") {
            if (a == "example") {
                copy_tree(root / "examples/drive", u.c, false);
                // The example drive gets an NAV folder whether or not its tree holds one.
                fs::create_directories(u.c / "NAV");
            } else if (a != "empty") fail_setup(l, "drive takes example or empty");
        } else if (v == "mkdir") {
            fs::create_directories(host(u, l.rest));
        } else if (v == "write") {
            // Written without a line end, unlike append, which adds CR LF. A text that needs one
            // spells it out as \r\n.
            write_file(host(u, a), unescape(rest));
        } else if (v == "append") {
            write_file(host(u, a), unescape(rest) + "\r\n", true);
        } else if (v == "keywords") {
            // keywords NAME LINE: C:\TOOLS\NAME.DAT, the example's keyword
            // file with the lines of the case added (later lines win).
            fs::path p = u.c / "TOOLS" / (a + ".DAT");
            // The first line for a NAME starts its file from the example's; the ones after it find
            // the file and only add to it. Several keywords lines of a case thus gather in one
            // file.
            if (!fs::exists(p)) write_file(p, keyword_file_of_example());
            write_file(p, unescape(rest) + "\r\n", true);
        } else if (v == "touch") {
            touch(host(u, a), parse_time(rest));
        } else if (v == "touch-like") {
            struct stat st;
            // A source that does not exist leaves the file's time as it is.
            if (stat(host(u, rest).c_str(), &st) == 0) touch(host(u, a), st.st_mtime);
        } else if (v == "copy") {
            fs::path to = host(u, rest);
            fs::create_directories(to.parent_path());
            fs::copy(host(u, a), to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        } else if (v == "hook") {
            if (!hook(u, l.rest, nullptr)) fail_setup(l, "the hook failed");
            // Has to follow the test above: a skipping hook returned true, and only the flag tells
            // that the run must stop here.
            if (skipped_by_hook) throw Skip();
        } else if (v == "dos") {
            // dos FILE C:\PATH: a file of the DOS build folder.
            fs::path to = host(u, rest);
            fs::create_directories(to.parent_path());
            fs::copy_file(dos / a, to, fs::copy_options::overwrite_existing);
        } else if (v == "dostool" || v == "tool") {
            // dostool FILE C:\PATH, tool FILE (to D:\FILE): a program of the
            // tests' own.
            fs::path to = v == "tool" ? u.d / a : host(u, rest);
            fs::create_directories(to.parent_path());
            fs::copy_file(tools / a, to, fs::copy_options::overwrite_existing);
        } else if (v == "native-link") {
            // The drive before the colon is replaced, so both C:\TOOLS\X.EXE and N:\TOOLS\X.EXE
            // lead to TOOLS/X.EXE in the native build's copy.
            fs::path to = host(u, "N:" + l.rest.substr(l.rest.find(':') + 1));
            // create_symlink does not replace a file, and the copy of C: may have brought one of
            // this name.
            fs::remove(to);
            fs::create_directories(to.parent_path());
            // Absolute, because a relative target would be looked up from the link's own folder.
            fs::create_symlink(fs::absolute(native), to);
            u.native_program = to.lexically_relative(u.n).string();
        }
        return true;
    }

    // Ends the whole program, not just the case. No boot is started and no result written, so a
    // later report of each case finds no outcome.
    [[noreturn]] void fail_setup(const Line& l, const std::string& why) {
        fprintf(stderr, "%s: %s %s: %s\n", l.where.c_str(), l.verb.c_str(), l.rest.c_str(), why.c_str());
        exit(1);
    }

    // The batch lines that run a case.
    void batch_lines(const Case& k, Strings& out) {
        // The order in the batch is: the case's SET and before lines, its runs, then its collect,
        // keep and after lines, and last the SETs that clear its variables. Within each group the
        // table's order holds. A case of an outcomes line adds nothing, since it only reads a file
        // that other cases write.
        std::string K = key(k);
        if (!k.golden.empty()) return golden_batch(k, out);
        if (!k.outcome.empty()) return;
        // The cases of a boot run in one command interpreter, so a variable not cleared at the end
        // would reach the cases after this one.
        Strings unset;
        for (auto& l : k.lines) {
            if (l.verb == "set") {
                out.push_back("SET " + l.rest);
                unset.push_back("SET " + l.rest.substr(0, l.rest.find('=')) + "=");
            } else if (l.verb == "before") out.push_back(l.rest);
        }
        for (auto& l : k.lines) {
            // Three ways to run: "run" goes through ERRTO.COM, which is given the .ERR file and
            // the command, and sends standard output to .OUT; "run-out" keeps standard output
            // alone; "run-plain" redirects nothing. When a case has several runs, each ">" starts
            // .OUT anew, so the last one's output is what stays.
            if (l.verb == "run") out.push_back("D:\\ERRTO.COM D:\\" + K + ".ERR " + l.rest + " > D:\\" + K + ".OUT");
            else if (l.verb == "run-out") out.push_back(l.rest + " > D:\\" + K + ".OUT");
            else if (l.verb == "run-plain") out.push_back(l.rest);
            else continue;
            // Comes straight after the run, before another command can change the error level.
            // CALL is needed because DOS does not come back to a batch file that starts another
            // one without it.
            out.push_back("CALL D:\\RC.BAT D:\\" + K + ".RC");
        }
        for (auto& l : k.lines) {
            std::string to, from = first_word(l.rest, &to);
            if (l.verb == "collect" || l.verb == "keep") {
                // IF EXIST, because a program under test may rightly write nothing; whether the
                // file should be there is left to the checks. "collect" also deletes the source,
                // so that the next case does not find it, while "keep" leaves it.
                out.push_back("IF EXIST " + from + " COPY " + from + " " + to + " > NUL");
                if (l.verb == "collect") out.push_back("IF EXIST " + from + " DEL " + from);
            } else if (l.verb == "after") {
                out.push_back(l.rest);
            }
        }
        out.insert(out.end(), unset.begin(), unset.end());
    }

    // The native build's runs, on the unit's copy of C:, in the cases'
    // order, each followed by the moves of the files the case collects.
    void native_runs(Unit& u) {
        fs::create_directories(u.native_out);
        fs::create_directories(u.nd);
        Strings base;
        // These are set on purpose further down or by the table. Taken over from the host they
        // would make the native build's result depend on who runs the tests.
        static const std::set<std::string> dropped = {"TMP", "TEMP", "PADDIR", "DLDIR", "LOGDIR", "LOGSTY",
                                                      "DOSDRIVE_C", "DOSDRIVE_D", "TZ", "LC_ALL"};
        for (char** e = environ; *e; ++e) {
            std::string s = *e;
            if (!dropped.count(s.substr(0, s.find('=')))) base.push_back(s);
        }
        for (auto& l : u.lines)
            if (l.verb == "set") base.push_back(l.rest);
        for (auto& k : u.cases) {
            const Line* line = nullptr;
            bool empty_env = false;
            for (auto& l : k.lines) {
                // The last native line of the case counts. A case without one is not run here, but
                // its collects below are still done.
                if (l.verb == "native") line = &l;
                if (l.verb == "native-env" && l.rest == "empty") empty_env = true;
            }
            if (line) {
                Strings argv = {(u.n / u.native_program).string()};
                Strings args = split_words(line->rest);
                // With nothing or "=" after native, the arguments come from the case's own run
                // line: C:\TOOLS\MENUGEN.EXE /A B gives /A and B, so both sides get the same ones
                // without writing them twice. Among several run lines the last that names the
                // program counts.
                if (line->rest.empty() || line->rest == "=") {
                    args.clear();
                    for (auto& l : k.lines)
                        if (l.verb.rfind("run", 0) == 0) {
                            Strings words = split_words(l.rest);
                            auto at = std::find_if(words.begin(), words.end(), [](const std::string& w) {
                                // 11 is the length of MENUGEN.EXE. Comparing only the end of the
                                // word lets a path stand before it.
                                return upper(w).size() >= 11 && upper(w).substr(upper(w).size() - 11) == "MENUGEN.EXE";
                            });
                            if (at != words.end()) args.assign(at + 1, words.end());
                        }
                }
                argv.insert(argv.end(), args.begin(), args.end());
                Strings env;
                // An empty environment still names the folder for C: and fixes time zone and
                // locale; the unit's and the case's set lines are left out.
                if (empty_env) env = {"DOSDRIVE_C=" + u.n.string(), "TZ=UTC", "LC_ALL=C"};
                else {
                    env = base;
                    // Built from BASE anew for each case, so one case's variables do not reach the
                    // next, as the clearing SETs see to in the batch.
                    for (auto& l : k.lines)
                        if (l.verb == "set") env.push_back(l.rest);
                    for (auto& s : {"DOSDRIVE_C=" + u.n.string(), "DOSDRIVE_D=" + u.nd.string(),
                                    std::string("TZ=UTC"), std::string("LC_ALL=C")})
                        env.push_back(s);
                }
                fs::path o = u.native_out / key(k);
                int rc = run_program(argv, u.n, &env, o.string() + ".out", o.string() + ".err");
                // Written after the run has ended. compare_native takes this file as the sign that
                // the case was run at all.
                write_file(o.string() + ".rc", std::to_string(rc) + "\n");
            }
            for (auto& l : k.lines) {
                std::string to, from = first_word(l.rest, &to);
                // Must stand before the paths are worked out: other lines need not hold a drive,
                // and native_side throws without a colon.
                if (l.verb != "collect" && l.verb != "keep") continue;
                fs::path src = host(u, native_side(from)), dst = host(u, native_side(to));
                // Done case by case, right after each run, so the next case finds N: in the state
                // that the batch's COPY and DEL leave on C:. A file that was not written is passed
                // over; the checks report it where it matters.
                if (!fs::exists(src)) continue;
                fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
                if (l.verb == "collect") fs::remove(src);
            }
        }
    }

    // ---- golden cases -------------------------------------------------------

    struct Entry {
        // "link", "folder" or "file". Only files have a size and a hash, so a link that points
        // elsewhere still counts as the same.
        std::string kind;
        uintmax_t size = 0;
        size_t hash = 0;
    };
    // By case name: what C: held before the run, taken in golden_setup and compared in
    // golden_check.
    std::map<std::string, std::map<std::string, Entry>> snapshots;

    std::map<std::string, Entry> snapshot(const fs::path& drive) {
        std::map<std::string, Entry> all;
        for (auto it = fs::recursive_directory_iterator(drive); it != fs::recursive_directory_iterator(); ++it) {
            std::string rel = it->path().lexically_relative(drive).string();
            // Asked before is_directory, which follows links and would call a link to a folder a
            // folder.
            if (it->is_symlink()) all[rel] = {"link"};
            else if (it->is_directory()) all[rel] = {"folder"};
            else {
                std::string bytes = read_file(it->path());
                all[rel] = {"file", bytes.size(), std::hash<std::string>()(bytes)};
            }
        }
        return all;
    }

    Strings read_lines_of(const fs::path& p) {
        // A file that is not there gives no lines. The split is at the line feed alone, so a CR
        // stays at the end of its line.
        Strings lines;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    void golden_setup(Unit& u, const Case& k) {
        fs::path dir = k.golden;
        if (fs::exists(dir / "drive")) copy_tree(dir / "drive", u.c, true);
        fs::create_directories(u.c / "TOOLS");
        fs::copy_file(dos / "MENUGEN.EXE", u.c / "TOOLS/MENUGEN.EXE", fs::copy_options::overwrite_existing);
        // The folders of the expected files are made beforehand, so the program finds the places
        // it writes to, and they do not count as something the run changed.
        if (fs::exists(dir / "expected"))
            for (auto& e : fs::recursive_directory_iterator(dir / "expected"))
                if (e.is_regular_file())
                    fs::create_directories(u.c / fs::relative(e.path(), dir / "expected").parent_path());
        // Has to be the last step: whatever this setup put on C: after it would look like a change
        // made by the run.
        snapshots[k.name] = snapshot(u.c);
    }

    void golden_batch(const Case& k, Strings& out) {
        fs::path dir = k.golden;
        std::string tail, K = key(k);
        // One argument a line, each with a blank before it. An argument that holds a blank or a
        // tab is put in quotes: a line of two words, a b, becomes "a b" on the command line.
        for (auto& arg : read_lines_of(dir / "args"))
            tail += arg.find_first_of(" \t") != std::string::npos ? " \"" + arg + "\"" : " " + arg;
        Strings env = fs::exists(dir / "env") ? read_lines_of(dir / "env") : Strings{};
        // Set before the run and cleared after it, as batch_lines does, since the golden cases of
        // all units share one boot on DOSBox.
        for (auto& e : env)
            if (!trim(e).empty()) out.push_back("SET " + e);
        out.push_back("D:\\ERRTO.COM D:\\" + K + ".ERR C:\\TOOLS\\MENUGEN.EXE" + tail + " > D:\\" + K + ".OUT");
        out.push_back("CALL D:\\RC.BAT D:\\" + K + ".RC");
        for (auto& e : env)
            if (!trim(e).empty()) out.push_back("SET " + e.substr(0, e.find('=')) + "=");
    }

    void golden_check(const Unit& u, const Case& k, Outcome& o) {
        fs::path dir = k.golden;
        std::string K = key(k);
        int status = 0;
        std::string said = command_output(
            "bash " + shell_quote((root / "tests/golden/make_expected.sh").string()) + " --check " +
                shell_quote(dir.string()) + " 2>&1",
            &status);
        // The expected files are partly generated, so the script first checks them against their
        // sources. What it says becomes the failure, and the comparison still goes on.
        if (status != 0) o.failures.push_back("generated files disagree with their sources: " + said);
        bool found = false;
        std::string want_rc = trim(read_file(dir / "expected.rc", &found));
        // A golden folder needs the file expected.rc only when the program should end with
        // something other than 0.
        if (!found) want_rc = "0";
        std::string got_rc = rc_of(u.d / (K + ".RC"));
        if (got_rc != want_rc) o.failures.push_back("exit code " + got_rc + ", expected " + want_rc);
        // The bytes decide; the diff is made for the message alone. For it both sides are turned
        // into UTF-8, and tabs and CRs are written as visible marks, so a difference in line ends
        // can be seen.
        auto compare = [&](const std::string& what, const fs::path& want, const fs::path& got) {
            if (!fs::exists(got)) return o.failures.push_back(what + " was not written");
            if (read_file(want) == read_file(got)) return;
            std::string diff = command_output(
                "show() { iconv -c -f CP932 -t UTF-8 <\"$1\" | sed -e 's/\\t/<TAB>/g' -e 's/\\r$/<CR>/' -e 's/\\r/<CR>/g'; };"
                " diff -u --label expected --label actual <(show " + shell_quote(want.string()) + ") <(show " +
                    shell_quote(got.string()) + ")");
            o.failures.push_back(what + " differs (- expected, + actual):\n" + diff);
        };
        std::set<std::string> expected;
        if (fs::exists(dir / "expected")) {
            Strings rels;
            for (auto& e : fs::recursive_directory_iterator(dir / "expected"))
                if (e.is_regular_file()) rels.push_back(fs::relative(e.path(), dir / "expected").string());
            std::sort(rels.begin(), rels.end());
            for (auto& rel : rels) {
                expected.insert(rel);
                compare(rel, dir / "expected" / rel, u.c / rel);
            }
        }
        // Output and error text are compared only when the folder has an expected file for them.
        if (fs::exists(dir / "expected.stdout")) compare("standard output", dir / "expected.stdout", u.d / (K + ".OUT"));
        if (fs::exists(dir / "expected.stderr")) compare("standard error", dir / "expected.stderr", u.d / (K + ".ERR"));
        // The expected files say what must be there; this says that nothing else was touched. A
        // path that was made, removed or altered fails the case unless an expected file names it,
        // so a forgotten temporary file is found too.
        auto before = snapshots[k.name], after = snapshot(u.c);
        std::string changed;
        std::set<std::string> paths;
        for (auto& [p, e] : before) paths.insert(p);
        for (auto& [p, e] : after) paths.insert(p);
        for (auto& p : paths) {
            auto b = before.find(p), a = after.find(p);
            bool same = b != before.end() && a != after.end() && b->second.kind == a->second.kind &&
                        b->second.size == a->second.size && b->second.hash == a->second.hash;
            if (!same && !expected.count(p)) changed += " " + p;
        }
        if (!changed.empty()) o.failures.push_back("the run changed what no expected file names:" + changed);
    }

    // ---- checks -------------------------------------------------------------

    static std::string rc_of(const fs::path& p) {
        // Blanks, line ends and square brackets are dropped, so "[1]\r\n" reads as 1. A file that
        // was not written gives "none", which equals no number and so fails a check of the exit
        // code.
        bool found = false;
        std::string text = read_file(p, &found), out;
        if (!found) return "none";
        for (char c : text)
            if (!strchr(" \r\n[]", c)) out += c;
        return out;
    }

    // One output of a run. FOUND tells an empty output from a missing one, and WHAT is its name in
    // messages.
    struct Stream {
        std::string bytes;
        bool found = false;
        std::string what;
    };

    Stream stream(const Unit& u, const Case& k, const std::string& name) {
        Stream s;
        // The DOS side's streams are on the unit's D: and the native ones in NATIVE_OUT, both
        // under the case's K number.
        fs::path dos_base = u.d / key(k), nat = u.native_out / key(k);
        if (name == "out") { s.bytes = read_file(dos_base.string() + ".OUT", &s.found); s.what = "standard output"; }
        else if (name == "err") { s.bytes = read_file(dos_base.string() + ".ERR", &s.found); s.what = "standard error"; }
        else if (name == "native-out") { s.bytes = read_file(nat.string() + ".out", &s.found); s.what = "the native build's standard output"; }
        else if (name == "native-err") { s.bytes = read_file(nat.string() + ".err", &s.found); s.what = "the native build's standard error"; }
        return s;
    }

    static int missing_logs(const std::string& err) {
        // A missing log is a line ending in "!!", blanks and a CR.
        int count = 0;
        // The step of two goes on behind the pair just seen. "LOG !!  \r" counts one, "!! LOG\r"
        // none, and in "!!!!\r" only the second pair counts, as the first is followed by another
        // mark.
        for (size_t at = 0; (at = err.find("!!", at)) != std::string::npos; at += 2) {
            size_t e = at + 2;
            while (e < err.size() && err[e] == ' ') ++e;
            if (e < err.size() && err[e] == '\r') ++count;
        }
        return count;
    }

    // OP [VALUE] on BYTES (of WHAT).
    void bytes_check(Outcome& o, const std::string& what, bool found, const std::string& bytes, const std::string& op,
                     const std::string& value, const Unit& u, const std::string& stream_name) {
        auto fail = [&](const std::string& m) { o.failures.push_back(what + m); };
        if (op == "=" || op == "sjis=") {
            // The escapes are undone before the change of code page, so that \r and the like work
            // in both forms.
            std::string want = op == "=" ? unescape(value) : to_cp932(unescape(value));
            if (!found) fail(": not written");
            else if (bytes != want) fail(" is \"" + shown(bytes) + "\", expected \"" + shown(want) + "\"");
        } else if (op == "empty") {
            // A file that was not written passes as empty, and so it does for "lacks". A table
            // that needs the file to be there says so with another check.
            if (!bytes.empty()) fail(" is \"" + shown(bytes) + "\", expected nothing");
        } else if (op == "nonempty") {
            if (bytes.empty()) fail(" is empty or missing");
        } else if (op == "has") {
            if (bytes.find(unescape(value)) == std::string::npos) fail(" lacks \"" + value + "\": \"" + shown(bytes) + "\"");
        } else if (op == "lacks") {
            if (bytes.find(unescape(value)) != std::string::npos) fail(" holds \"" + value + "\"");
        } else if (op == "ends") {
            std::string want = unescape(value);
            if (bytes.size() < want.size() || bytes.compare(bytes.size() - want.size(), want.size(), want) != 0)
                fail(" does not end with \"" + shown(want) + "\": \"" + shown(bytes) + "\"");
        } else if (op == "line-ends") {
            // some line ends with VALUE and a CR
            std::string want = unescape(value) + "\r";
            std::istringstream in(bytes);
            bool any = false;
            for (std::string l; std::getline(in, l);)
                any = any || (l.size() >= want.size() && l.compare(l.size() - want.size(), want.size(), want) == 0);
            if (!any) fail(" has no line ending in \"" + shown(want) + "\"");
        } else if (op == "lines") {
            // lines N: N lines that hold more than their end
            int count = 0;
            std::istringstream in(bytes);
            // Lines of blanks are not counted. The count is compared as text, so the table writes
            // it without leading zeros.
            for (std::string l; std::getline(in, l);) count += !trim(l).empty();
            if (std::to_string(count) != trim(value)) fail(" has " + std::to_string(count) + " lines, expected " + value + ": \"" + shown(bytes) + "\"");
        } else if (op == "missing-logs=" || op == "missing-logs>") {
            int mine = missing_logs(bytes);
            // The same stream of the case named by VALUE is counted the same way. The "=" form
            // wants equal counts, the ">" form more here than there, whatever the two outputs say
            // otherwise.
            int other = missing_logs(stream(u, *by_name.at(value), stream_name).bytes);
            if (op == "missing-logs=" ? mine != other : mine <= other)
                fail(" names " + std::to_string(mine) + " missing logs, " + value + "'s " + std::to_string(other));
        } else {
            fail(": no check \"" + op + "\"");
        }
    }

    static std::string words_of(const fs::path& p) {
        struct stat st;
        if (stat(p.c_str(), &st) != 0) return "no file";
        struct tm tm;
        gmtime_r(&st.st_mtime, &tm);
        char b[16];
        // The time and date as a FAT directory entry packs them, seconds halved and years from
        // 1980. 1995-03-04 12:30:10 gives 6000 + 3C0 + 5 = 63C5 for the time and 1E00 + 60 + 4 =
        // 1E64 for the date, so "63C5 1E64".
        snprintf(b, sizeof b, "%04X %04X", tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2,
                 (tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
        return b;
    }

    // The names in a folder of the unit's C: in directory slot order, from
    // the list the FreeDOS adapter leaves beside the folder.
    Strings slots(const Unit& u, const std::string& folder) {
        std::string want = "::" + folder.substr(2);
        std::replace(want.begin(), want.end(), '\\', '/');
        if (want.back() == '/') want.pop_back();
        Strings names;
        for (auto& l : read_lines_of(u.c.string() + ".slots")) {
            // Folders end in a slash in the list. Without taking it off, the last part of the path
            // would be empty.
            std::string path = l.back() == '/' ? l.substr(0, l.size() - 1) : l;
            size_t slash = path.rfind('/');
            // Only direct children match: for ::/NAV the path ::/NAV/A.TXT gives A.TXT, while
            // ::/NAV/SUB/B.TXT has another parent. The order of the list is kept, as the slot
            // order is what the check is about.
            if (slash != std::string::npos && path.substr(0, slash) == want) names.push_back(path.substr(slash + 1));
        }
        return names;
    }

    // The memory an .EXE's header asks for without heap: the PSP, the load
    // image and the extra paragraphs (.bss and stack), in bytes.
    static long program_bytes(const fs::path& exe) {
        std::string h = read_file(exe);
        // The last word read stands at bytes 10 and 11, so a shorter file has no figure and gives
        // -1.
        if (h.size() < 12) return -1;
        auto word = [&](size_t at) { return long((unsigned char)h[at] | (unsigned char)h[at + 1] << 8); };
        long last = word(2), pages = word(4), header = word(8), extra = word(10);
        // The page count includes a last page that is only partly used, and LAST is 0 when it is
        // full. With last 100, pages 3, header 32 and extra 16 this is 256 + 2*512 + 100 - 512 +
        // 256 = 1124 bytes.
        return 256 + (pages - (last ? 1 : 0)) * 512 + last - header * 16 + extra * 16;
    }

    // figure NAME kb PATH: the KB of "NNN Kb free conventional memory" in
    // MEM's report PATH; figure NAME paragraphs PATH TAIL: the first number
    // of a line of numbers and then blanks and TAIL (MEMTAIL.COM's notes), figure
    // NAME field K PATH TAIL its Kth number.
    static long figure(const fs::path& path, const std::string& unit, size_t field, const std::string& tail) {
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            // The numbers at the head of the line are gathered until something that is no digit
            // follows the blanks. "  123 456  TAIL" gives 123 and 456 and leaves "  TAIL"; field 2
            // of it is 456.
            std::vector<long> numbers;
            size_t at = 0;
            while (true) {
                size_t digits = l.find_first_not_of(' ', at);
                if (digits == std::string::npos || !isdigit((unsigned char)l[digits])) break;
                // The min turns "not found" into the end of the line, for a number that stands
                // last.
                size_t end = std::min(l.find_first_not_of("0123456789", digits), l.size());
                numbers.push_back(atol(l.substr(digits, end - digits).c_str()));
                at = end;
            }
            std::string rest = l.substr(at);
            // MEMTAIL puts a blank after its numbers, then its tail, which
            // DOS begins with a blank of its own.
            bool match = unit == "kb" ? rest.rfind(" Kb free conventional memory", 0) == 0
                                      : !rest.empty() && rest[0] == ' ' && trim(rest) == tail;
            // Fields count from 1. A line that matches but has too few numbers is passed over and
            // the search goes on; the first line that fits gives the figure, and -1 says there was
            // none.
            if (match && field >= 1 && field <= numbers.size()) return numbers[field - 1];
        }
        return -1;
    }

    void check(Unit& u, const Case& k, Outcome& o) {
        if (!k.golden.empty()) return golden_check(u, k, o);
        if (!k.outcome.empty()) {
            std::string file = read_file(host(u, k.outcome_file)), name = k.name + ": ";
            std::istringstream in(file);
            // Later lines replace earlier ones, so the last answer under the name counts. No file,
            // or no such line, leaves "none".
            std::string got = "none";
            for (std::string l; std::getline(in, l);) {
                if (!l.empty() && l.back() == '\r') l.pop_back();
                if (l.rfind(name, 0) == 0) got = l.substr(name.size());
            }
            std::string want = k.outcome.substr(name.size());
            if (got != want) o.failures.push_back("answered " + got + ", must answer " + want);
            return;
        }
        std::string K = key(k);
        // Figures belong to this case and are filled as its lines are read, so a figure line has
        // to stand above the lines that use it.
        std::map<std::string, std::pair<long, std::string>> figures;  // value, unit
        // The list holds the case's setup and run lines as well, so a verb that is none of the
        // checks below is passed over.
        for (auto& l : k.lines) {
            std::string rest, a = first_word(l.rest, &rest);
            auto fail = [&](const std::string& m) { o.failures.push_back(m); };
            const std::string& v = l.verb;
            if (v == "rc" || v == "native-rc") {
                std::string got = v == "rc" ? rc_of(u.d / (K + ".RC")) : trim(read_file(u.native_out / (K + ".rc")));
                if (got != trim(l.rest))
                    fail(std::string(v == "rc" ? "exit code " : "the native build's exit code ") + got + ", expected " + l.rest);
            } else if (v == "out" || v == "err" || v == "native-out" || v == "native-err") {
                Stream s = stream(u, k, v);
                if (a == "same-as") {
                    // the same stream of another case
                    Stream other = stream(u, *by_name.at(trim(rest)), v);
                    // A missing stream fails even when the other one is missing too, for two runs
                    // that wrote nothing have not been compared.
                    if (s.bytes != other.bytes || !s.found)
                        fail(s.what + " is \"" + shown(s.bytes) + "\", " + rest + "'s \"" + shown(other.bytes) + "\"");
                } else {
                    bytes_check(o, s.what, s.found, s.bytes, a, rest, u, v);
                }
            } else if (v == "file") {
                std::string op, value;
                op = first_word(rest, &value);
                fs::path p = host(u, a);
                bool found = fs::is_regular_file(p);
                std::string bytes = found ? read_file(p) : "";
                // "absent" fails for a folder of that name as well, while "exists" wants a regular
                // file.
                if (op == "absent") { if (fs::exists(p)) fail(a + " exists"); }
                else if (op == "exists") { if (!found) fail(a + " is missing"); }
                else if (op == "empty-or-absent") { if (!bytes.empty()) fail(a + " was written: \"" + shown(bytes) + "\""); }
                else if (op == "same") {
                    fs::path q = host(u, value);
                    if (!found) fail(a + " is missing");
                    else if (!fs::is_regular_file(q)) fail(value + " is missing");
                    else if (bytes != read_file(q)) fail(a + " differs from " + value);
                } else if (op == "time-same") {
                    struct stat s1, s2;
                    if (stat(p.c_str(), &s1) != 0 || stat(host(u, value).c_str(), &s2) != 0 || s1.st_mtime != s2.st_mtime)
                        fail(a + "'s time is not " + value + "'s");
                } else bytes_check(o, a, found, bytes, op, value, u, "");
            } else if (v == "folder") {
                std::string op, value;
                op = first_word(rest, &value);
                Strings names;
                // A folder that does not exist lists no names, and so passes as empty.
                if (fs::is_directory(host(u, a)))
                    for (auto& e : fs::directory_iterator(host(u, a))) names.push_back(e.path().filename().string());
                std::sort(names.begin(), names.end());
                std::string listed;
                for (auto& n : names) listed += " " + n;
                // NAMES is sorted by byte value, so the table must give the names of "only" in
                // that order.
                if (op == "empty") { if (!names.empty()) fail(a + " holds" + listed); }
                else if (op == "only") { if (names != split_words(value)) fail(a + " holds" + listed + ", expected " + value); }
                else if (op == "none") {
                    // The pattern is matched without regard to case, as DOS names are. Each name
                    // that fits is a failure of its own.
                    for (auto& n : names)
                        if (fnmatch(value.c_str(), n.c_str(), FNM_CASEFOLD) == 0) fail(a + " holds " + n);
                } else fail("folder: no check \"" + op + "\"");
            } else if (v == "tree") {
                // tree A holds B: every file below B is below A, the same
                // bytes.
                std::string other = split_words(rest).at(1);
                fs::path pa = host(u, a), pb = host(u, other);
                if (!fs::is_directory(pb)) fail(other + " is missing");
                else
                    for (auto& e : fs::recursive_directory_iterator(pb)) {
                        if (!e.is_regular_file()) continue;
                        fs::path rel = fs::relative(e.path(), pb);
                        if (!fs::is_regular_file(pa / rel) || read_file(pa / rel) != read_file(e.path()))
                            fail(a + "\\" + rel.string() + " is not " + other + "'s");
                    }
            } else if (v == "word") {
                // word PATH N = VALUE: the Nth blank-separated word of a file
                Strings parts = split_words(rest);
                Strings words = split_words(read_file(host(u, a)));
                // For "word PATH 2 = ABC" the parts are 2, = and ABC. Words count from 1, and a
                // number outside the file's words gives "none".
                size_t n = size_t(atoi(parts.at(0).c_str()));
                std::string got = n >= 1 && n <= words.size() ? words[n - 1] : "none";
                if (got != parts.at(2)) fail(a + ": word " + parts[0] + " is " + got + ", expected " + parts[2]);
            } else if (v == "words" || v == "date-word") {
                // the date and time words of a file's directory entry (read
                // back with its time)
                std::string got = words_of(host(u, a)), want = trim(rest.substr(rest.find('=') + 1));
                // words_of puts the time first: from "63C5 1E64" the text behind the fifth
                // character is the date word alone.
                if (v == "date-word") got = got.size() > 5 ? got.substr(5) : got;
                if (got != want) fail(a + ": words " + got + ", expected " + want);
            } else if (v == "slots") {
                std::string op, value;
                op = first_word(rest, &value);
                Strings got = slots(u, a), want = split_words(value);
                std::string listed;
                for (auto& n : got) listed += " " + n;
                if (op == "=" && got != want) fail(a + ": slots" + listed);
                if (op == "first" && (got.empty() || got[0] != value)) fail(a + ": first slot not " + value + ":" + listed);
            } else if (v == "disk") {
                // The adapter's slot list stands beside the drive's folder under the same name
                // with .slots added, so its being there is taken as the sign that the disk could
                // be read.
                if (!fs::exists(host(u, a + ":\\").string() + ".slots"))
                    fail(a + ": the disk image no longer reads as a FAT disk");
            } else if (v == "same" || v == "same-as") {
                // "same" compares with this case's own native run, "same-as NAME" with that of
                // another case. Without aspects, exit code, both streams and the collected files
                // are all compared.
                const Case& ref = v == "same" ? k : *by_name.at(a);
                Strings aspects = split_words(v == "same" ? l.rest : rest);
                if (aspects.empty()) aspects = {"rc", "out", "err", "files"};
                compare_native(u, k, ref, aspects, o);
            } else if (v == "figure" && first_word(rest, nullptr) == "=") {
                // figure NAME = OTHER + N: another figure of this case and N
                // more, in its unit.
                Strings w = split_words(rest);
                auto it = figures.find(w.at(1));
                if (it == figures.end()) {
                    fail(a + ": no figure " + w[1] + " before it");
                    continue;
                }
                long value = it->second.first;
                // A figure that was not found stays negative, so that N does not turn it into one
                // that looks real.
                if (value >= 0 && w.size() > 3 && w[2] == "+") value += atol(w[3].c_str());
                figures[a] = {value, it->second.second};
            } else if (v == "figure") {
                std::string after_unit, tail;
                std::string unit = first_word(rest, &after_unit);
                size_t field = 1;
                if (unit == "field") {
                    std::string after_number, number = first_word(after_unit, &after_number);
                    // "field K" moves the path and the tail one word on; the other forms take the
                    // first number.
                    field = size_t(atol(number.c_str()));
                    after_unit = after_number;
                }
                std::string path = first_word(after_unit, &tail);
                long value = figure(host(u, path), unit, field, tail);
                // Stored even when it is -1. The failure is reported here once, and the lines that
                // use the figure see the negative value and keep quiet.
                figures[a] = {value, unit == "kb" ? "kb" : "paragraphs"};
                if (value < 0) fail(a + ": no figure in " + path + ": \"" + shown(read_file(host(u, path))) + "\"");
            } else if (v == "figure-is") {
                // figure-is NAME = VALUE
                auto it = figures.find(a);
                std::string want = trim(rest.substr(rest.find('=') + 1));
                if (it != figures.end() && it->second.first >= 0 && std::to_string(it->second.first) != want)
                    fail(a + " is " + std::to_string(it->second.first) + ", expected " + want);
            } else if (v == "held") {
                // held BASE - NOW <= LIMIT: the memory a program holds, a
                // figure before less a figure while it waits, at most LIMIT:
                // a number, a figure, or "block EXE", the program's block
                // without heap in the figures' unit; "+ N" adds N.
                Strings w = split_words(l.rest);
                auto base = figures[w.at(0)], now = figures[w.at(2)];
                if (base.first < 0 || now.first < 0) continue;
                const std::string& unit = base.second;
                long held = base.first - now.first, limit = 0;
                // In BASE - NOW <= LIMIT the limit is word 4 and a "+" can follow as word 5.
                // "block EXE" takes two words and moves it to 6.
                size_t plus = 5;
                std::string held_text = "held " + std::to_string(held) + " " + unit + " (" + w[0] + " - " + w[2] + ")";
                if (w.at(4) == "block") {
                    long bytes = program_bytes(host(u, w.at(5)));
                    // Rounded up in the figures' unit, with one paragraph more in the second form.
                    // A block of 1124 bytes gives 2 for kb, and 71 + 1 = 72 paragraphs.
                    limit = unit == "kb" ? (bytes + 1023) / 1024 : (bytes + 15) / 16 + 1;
                    held_text += "; the program's block without heap is " + std::to_string(limit);
                    plus = 6;
                } else if (figures.count(w.at(4))) {
                    // A figure of the other unit is taken in this one,
                    // rounded up.
                    auto [value, its_unit] = figures[w[4]];
                    if (value < 0) continue;
                    // A paragraph is 16 bytes, so one KB is 64 of them. A limit of 100 paragraphs
                    // against figures in KB is 1600 bytes, rounded up to 2.
                    limit = its_unit == unit ? value : unit == "kb" ? (value * 16 + 1023) / 1024 : value * 64;
                } else {
                    limit = atol(w.at(4).c_str());
                }
                if (w.size() > plus + 1 && w[plus] == "+") limit += atol(w[plus + 1].c_str());
                // Noted whether the check passes or not, so the result shows how near to its limit
                // a program is.
                o.notes.push_back(held_text + ", at most " + std::to_string(limit));
                if (held > limit)
                    fail("held " + std::to_string(held) + " " + unit + " (" + w[0] + " - " + w[2] + "), more than " +
                         std::to_string(limit) + ": its blocks were not given back");
            } else if (v == "after-boot") {
                // The result is not needed: the hook has already put its failures and notes into
                // O.
                hook(u, l.rest, &o);
            }
        }
    }

    // K is the case run under DOS, REF the one whose native run it is held against; for "same"
    // they are one case. Only K's collect and keep lines say which files are compared.
    void compare_native(const Unit& u, const Case& k, const Case& ref, const Strings& aspects, Outcome& o) {
        std::string K = key(k);
        fs::path nat = u.native_out / key(ref);
        if (!fs::exists(nat.string() + ".rc")) return o.failures.push_back("no native run of " + ref.name);
        for (auto& a : aspects) {
            if (a == "rc") {
                std::string got = rc_of(u.d / (K + ".RC")), want = trim(read_file(nat.string() + ".rc"));
                if (got != want) o.failures.push_back("exit code " + got + ", the native build's " + want);
            } else if (a == "out" || a == "err") {
                // The stream of DOS must exist: a missing one would otherwise equal an empty
                // native one.
                Stream s = stream(u, k, a), n = stream(u, ref, "native-" + a);
                if (s.bytes != n.bytes || !s.found)
                    o.failures.push_back(s.what + " differs from the native build's:\n  DOS    \"" + shown(s.bytes) +
                                         "\"\n  native \"" + shown(n.bytes) + "\"");
            } else if (a == "files") {
                for (auto& l : k.lines) {
                    if (l.verb != "collect" && l.verb != "keep") continue;
                    std::string to, from = first_word(l.rest, &to);
                    fs::path mine = host(u, to);
                    // Without a matching line in REF, the native file is looked for under the name
                    // that K's own line gives.
                    fs::path theirs = host(u, native_side(to));
                    // the reference's own collect of the same file
                    for (auto& rl : ref.lines) {
                        std::string rto, rfrom = first_word(rl.rest, &rto);
                        // The two cases store the same source under different names. If K collects
                        // C:\NAV\A.TXT to D:\K5.TXT and REF to D:\K2.TXT, then D's K5.TXT is
                        // compared with ND's K2.TXT.
                        if ((rl.verb == "collect" || rl.verb == "keep") && upper(rfrom) == upper(from))
                            theirs = host(u, native_side(rto));
                    }
                    // A file written by one side alone is a failure, whichever side it is; when
                    // neither wrote it there is nothing to report.
                    if (fs::exists(theirs)) {
                        if (!fs::exists(mine)) o.failures.push_back(from + ": the native build wrote it, the DOS build did not");
                        else if (read_file(mine) != read_file(theirs))
                            o.failures.push_back(from + " differs from the native build's");
                    } else if (fs::exists(mine)) {
                        o.failures.push_back(from + ": the DOS build wrote it, the native build did not");
                    }
                }
            }
        }
    }

    // ---- the whole run ------------------------------------------------------

    int run() {
        // WORK is deleted with all it holds, so it must be a folder used for this table's run
        // alone. It also clears an old "skipped" file, which report would believe before any
        // result.
        fs::remove_all(ctx.work);
        fs::create_directories(ctx.work / "results");
        // A kernel that cannot be started here skips the table before any
        // of its setup.
        std::string said = command_output("bash " + shell_quote(ctx.vars["adapter"]) + " " + ctx.kernel + " --check");
        if (said.find("skipped") != std::string::npos) {
            // With this file in place report answers 77 for every case of the table.
            write_file(ctx.work / "skipped", said);
            printf("%s", said.c_str());
            return 77;
        }
        bool dosbox = ctx.kernel == "dosbox";
        for (auto& u : table.units) {
            // A single unit lays its folders directly in WORK; several get a folder each, by the
            // unit's name.
            fs::path base = table.units.size() == 1 ? ctx.work : ctx.work / u.name;
            u.c = base / "c";
            // On DOSBox the units run in one boot, during which D: stays the same and only C: is
            // mounted anew. On FreeDOS each unit's boot has a D: of its own.
            u.d = dosbox ? ctx.work / "d" : base / "d";
            u.n = base / "native";
            u.nd = base / "native-d";
            u.native_out = base / "native-runs";
            fs::create_directories(u.c);
            fs::create_directories(u.d);
            for (auto& k : u.cases)
                for (auto& l : k.lines) u.native = u.native || l.verb == "native";
        }
        // Setup: the lines that lay out C:, the copy for the native build,
        // then the files of one side alone.
        try {
            setup_all();
        } catch (Skip&) {
            printf("%s", read_file(ctx.work / "skipped").c_str());
            return 77;
        }
        return boot_and_check(dosbox);
    }

    void setup_all() {
        // The setup of all cases of a unit is done before the first of them runs, so what a later
        // case puts on C: is already there for the earlier ones.
        for (auto& u : table.units) {
            auto each = [&](bool after) {
                // A unit's head may hold only setup and set lines; set is used when the batch is
                // built.
                for (auto& l : u.lines)
                    if (!setup(u, l, after) && l.verb != "set") fail_setup(l, "not a line of a unit's head");
                for (auto& k : u.cases) {
                    if (!k.golden.empty() && !after) golden_setup(u, k);
                    // The result is not looked at, as a case's lines also hold runs and checks,
                    // for which setup returns false.
                    for (auto& l : k.lines) setup(u, l, after);
                }
            };
            each(false);
            // Stands between the two passes, so the native build starts from the same tree as DOS.
            // The times are kept, or files would differ in date between the two sides.
            if (u.native) copy_tree(u.c, u.n, true);
            each(true);
            // Every "run" line and golden case starts its program through this one.
            fs::copy_file(tools / "ERRTO.COM", u.d / "ERRTO.COM", fs::copy_options::overwrite_existing);
        }
        for (auto& u : table.units)
            if (u.native) native_runs(u);
    }

    int boot_and_check(bool dosbox) {
        // The batches: on DOSBox one for all units, C: mounted anew for
        // each after the first; on FreeDOS one a unit.
        struct Boot {
            // The unit whose D: holds RUN.BAT and whose drives the adapter is given; the others in
            // UNITS mount their C: from within the batch.
            Unit* first;
            Strings lines;
            std::vector<Unit*> units;
        };
        std::vector<Boot> boots;
        for (auto& u : table.units) {
            if (boots.empty() || !dosbox) {
                boots.push_back({&u, {"@ECHO OFF"}, {}});
                for (auto& l : table.batch) boots.back().lines.push_back(l.rest);
            } else {
                // The batch steps over to D: first so that C: is not the current drive while it is
                // unmounted. After the mount it goes back to the root of the new C:, where a fresh
                // boot would begin.
                boots.back().lines.insert(boots.back().lines.end(),
                                          {"D:", "MOUNT -u C > NUL", "MOUNT C \"" + fs::absolute(u.c).string() + "\" > NUL",
                                           "C:", "CD \\"});
            }
            // Taken anew for each unit, since adding a boot can move the vector's elements.
            Boot& b = boots.back();
            b.units.push_back(&u);
            for (auto& l : u.lines)
                if (l.verb == "set") b.lines.push_back("SET " + l.rest);
            for (auto& k : u.cases) batch_lines(k, b.lines);
            // Cleared at the end of the unit, because on DOSBox the next unit goes on in the same
            // interpreter.
            for (auto& l : u.lines)
                if (l.verb == "set") b.lines.push_back("SET " + l.rest.substr(0, l.rest.find('=')) + "=");
        }
        // All boots are started before the first is waited for, which lets them run side by side.
        std::vector<pid_t> pids;
        for (auto& b : boots) {
            std::string bat;
            for (auto& l : b.lines) bat += l + "\r\n";
            write_file(b.first->d / "RUN.BAT", bat);
            Strings env;
            for (char** e = environ; *e; ++e) env.push_back(*e);
            env.push_back("FD_C_SIZE=" + table.c_size);
            // ORDER is a path as tables write them, looked up on the drives of the boot's first
            // unit; without one the variable is set but empty.
            env.push_back("FD_ORDER=" + (table.order.empty() ? "" : host(*b.first, table.order).string()));
            Strings argv = {"/bin/bash", ctx.vars["adapter"], ctx.kernel, b.first->c, b.first->d,
                            std::to_string(table.seconds)};
            // The child only waits for the adapter and passes its exit code on. run_program by
            // itself would hold up the next boot until this one ended.
            pid_t pid = fork();
            if (pid == 0) {
                std::string log = (b.first->d.parent_path() / (b.first->name + ".boot.log")).string();
                _exit(run_program(argv, "", &env, log, log));
            }
            pids.push_back(pid);
        }
        int result = 0;
        for (size_t i = 0; i < boots.size(); ++i) {
            int status = 0;
            waitpid(pids[i], &status, 0);
            int rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Must name the same file as the child did above.
            std::string log = read_file(boots[i].first->d.parent_path() / (boots[i].first->name + ".boot.log"));
            // Ends the run without writing results. The "skipped" file is what report looks at
            // first, so the cases come out as skipped.
            if (rc == 77) {
                write_file(ctx.work / "skipped", log);
                printf("%s", log.c_str());
                return 77;
            }
            for (auto* u : boots[i].units) {
                for (auto& k : u->cases) {
                    Outcome& o = outcomes[k.name];
                    // After a failed boot the files on the drives say nothing reliable, so each
                    // case of it gets the boot's log as its failure in place of the checks.
                    if (rc != 0) o.failures.push_back("the boot failed: " + log);
                    else check(*u, k, o);
                }
            }
            if (rc != 0) {
                fprintf(stderr, "%s", log.c_str());
                // Only a failed boot changes the exit code. Cases that fail are counted and
                // written, and report tells of them one by one, so ctest shows the case and not
                // the whole table as failed.
                result = 1;
            }
        }
        int failed = 0;
        for (auto& [name, o] : outcomes) {
            // report takes a text that begins with the line "ok" as passed, so the notes have to
            // come after it.
            std::string text = o.failures.empty() ? "ok\n" : "";
            for (auto& f : o.failures) text += f + "\n";
            for (auto& f : o.notes) text += "note: " + f + "\n";
            write_file(ctx.work / "results" / name, text);
            failed += !o.failures.empty();
        }
        printf("%s on %s: %zu cases in %zu boots, %d failed\n", table.name.c_str(), ctx.kernel.c_str(), outcomes.size(),
               boots.size(), failed);
        return result;
    }
};

int report(const fs::path& work, const std::string& name) {
    bool found = false;
    // Looked at before the result: a skipped table may have no results at all, and that must not
    // read as a failure.
    std::string skipped = read_file(work / "skipped", &found);
    if (found) {
        printf("%s", skipped.c_str());
        return 77;
    }
    std::string text = read_file(work / "results" / name, &found);
    if (!found) {
        printf("%s: no outcome (the table's run did not reach it)\n", name.c_str());
        return 1;
    }
    bool ok = text.rfind("ok\n", 0) == 0;
    fprintf(ok ? stdout : stderr, "%s: %s", name.c_str(), text.c_str());
    return ok ? 0 : 1;
}

std::string cmake_quote(const std::string& s) {
    // In a CMake bracket argument neither ${...} nor a backslash has a meaning, so paths and case
    // names go in as they are. The text must not hold the closing bracket itself.
    std::string out = "[==[";
    return out + s + "]==]";
}

}  // namespace

int main(int argc, char** argv) {
    Strings args(argv + 1, argv + argc);
    auto lets = [&](Context& ctx, size_t from, size_t to) {
        // Reads the pairs between FROM and TO; a --let that comes last, without its value, is not
        // taken. The value is all that follows the first "=", so a=b=c sets a to b=c.
        for (size_t i = from; i + 1 < to; ++i)
            if (args[i] == "--let") {
                std::string nv = args[++i];
                ctx.vars[nv.substr(0, nv.find('='))] = nv.substr(nv.find('=') + 1);
            }
    };
    if (args.size() >= 4 && args[0] == "run") {
        Context ctx;
        ctx.kernel = args[2];
        ctx.work = fs::absolute(args[3]);
        ctx.vars["kernel"] = ctx.kernel;
        // Both names are set before the --let options are read, so that an option can replace
        // them. Z: is the drive on which DOSBox keeps its own COMMAND.COM.
        ctx.vars["comspec"] = ctx.kernel == "dosbox" ? "Z:\\COMMAND.COM" : "A:\\COMMAND.COM";
        lets(ctx, 4, args.size());
        Table t = read_table(args[1], ctx);
        Runner r(ctx, t);
        return r.run();
    }
    if (args.size() == 3 && args[0] == "report") return report(args[1], args[2]);
    if (args.size() >= 6 && args[0] == "ctest") {
        std::string out = args[1], kernel = args[2], prefix = args[3], work_root = args[4];
        // Everything between the fifth argument and the "--" is options, and the tables follow it.
        // Without a "--" this is the number of arguments, and the loop below finds no table.
        size_t dash = std::find(args.begin(), args.end(), "--") - args.begin();
        Strings let_args(args.begin() + 5, args.begin() + long(dash));
        std::string text;
        std::string self = fs::absolute(argv[0]).string();
        for (size_t i = dash + 1; i < args.size(); ++i) {
            // A fresh context for each table, so the let lines of one do not reach the next. Its
            // work folder stays empty, because the tables are only read here and not run.
            Context ctx;
            ctx.kernel = kernel;
            ctx.vars["kernel"] = kernel;
            ctx.vars["comspec"] = kernel == "dosbox" ? "Z:\\COMMAND.COM" : "A:\\COMMAND.COM";
            lets(ctx, 5, dash);
            Table t = read_table(args[i], ctx);
            if (!runs_on(t, kernel)) continue;
            std::string batch = prefix + "." + t.name, work = work_root + "/" + t.name;
            text += "add_test(" + cmake_quote(batch) + " " + cmake_quote(self) + " run " + cmake_quote(fs::absolute(args[i])) +
                    " " + kernel + " " + cmake_quote(work);
            // The options are passed on to the table's run, which reads the table again and needs
            // the same values to come to the same cases.
            for (auto& l : let_args) text += " " + cmake_quote(l);
            // The run sets up a fixture of its own name, which each case's test requires. ctest
            // thus runs the table before its cases, even when only one case is asked for. Code 77
            // shows as skipped, and the 600 seconds hold for the whole run of the table.
            text += ")\nset_tests_properties(" + cmake_quote(batch) + " PROPERTIES FIXTURES_SETUP " + cmake_quote(batch) +
                    (t.fixture.empty() ? "" : " FIXTURES_REQUIRED " + cmake_quote(t.fixture)) +
                    " SKIP_RETURN_CODE 77 TIMEOUT 600)\n";
            // The case names come from reading the table now, so a case added later has no test
            // until these lines are written again.
            for (auto& u : t.units)
                for (auto& k : u.cases) {
                    std::string name = batch + "." + k.name;
                    text += "add_test(" + cmake_quote(name) + " " + cmake_quote(self) + " report " + cmake_quote(work) +
                            " " + cmake_quote(k.name) + ")\nset_tests_properties(" + cmake_quote(name) +
                            " PROPERTIES FIXTURES_REQUIRED " + cmake_quote(batch) + " SKIP_RETURN_CODE 77)\n";
                }
        }
        write_file(out, text);
        return 0;
    }
    fprintf(stderr,
            "usage: kernel_cases run TABLE KERNEL WORK [--let NAME=VALUE]...\n"
            "       kernel_cases report WORK NAME\n"
            "       kernel_cases ctest OUT.cmake KERNEL PREFIX WORK-ROOT [--let NAME=VALUE]... -- TABLE...\n");
    // Also the code for a table that cannot be read or used, which keeps such mistakes apart from
    // a failed boot or case.
    return 2;
}
