// menugen-init: makes a keyword file for MENUGEN from a folder of forum
// logs. It finds every forum by its message log (NAME_) and library log
// (NAME#), tells the split log style (pad files in a folder of each forum's
// own) from the flat one (pad files beside the logs), takes each forum's
// title from its log with MENUGEN's own scanner, and writes a commented
// Shift-JIS MENUGEN.DAT with CR LF line ends. On request it also writes a
// DOSBox configuration that mounts the drive and runs MENUGEN /X.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "builder/host/file_hints.h"
#include "builder/menu/forum_scan.h"
#include "builder/menu/scan_text.h"
#include "builder/state/run.h"
#include "platform/dos.h"
#include "platform/host/host_about.h"
#include "platform/host/host_hints.h"
#include "platform/host/host_paths.h"
#include "tools/shared/terminal_text.h"
#include "tools/shared/whole_file.h"

namespace {

const char usage[] =
    "Usage: menugen-init [OPTION...] LOG-FOLDER\n"
    "Writes a keyword file for MENUGEN from a folder of forum logs: @OUTFILE,\n"
    "@LOGDIR, @LOGSTYLE and one @FORUM line for each forum found, with the\n"
    "forum's title as MENUGEN takes it from the log. Prints the DOSDRIVE_X line\n"
    "to export and the commands that build and show the menu.\n"
    "\n"
    "  -o, --output FILE  the keyword file to write (default: MENUGEN.DAT in the\n"
    "                     drive's folder)\n"
    "  --drive LETTER     the drive to map when the logs lie in no DOSDRIVE_X\n"
    "                     folder (default: C, or the first letter not mapped)\n"
    "  --outfile PATH     the menu file MENUGEN writes, a DOS path (default:\n"
    "                     MENU.CFG beside the keyword file)\n"
    "  --dosbox FILE      also write a DOSBox configuration that mounts the\n"
    "                     drive and runs MENUGEN /X\n"
    "  --exe FILE         with --dosbox: the DOS MENUGEN.EXE to copy beside the\n"
    "                     keyword file\n"
    "  -f, --force        replace a keyword file or configuration that exists\n"
    "  --help             show this text and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 nothing written (no forum found, a file exists,\n"
    "a file cannot be written), 2 a wrong command line.\n";

[[noreturn]] void die(int code, const std::string& text) {
    fprintf(stderr, "menugen-init: %s\n", text.c_str());
    exit(code);
}

// A warning of one line or more: the program's name before the first, an
// indent before the rest, as MENUGEN's hints.
void warn(const std::string& text) {
    std::string shown;
    for (char c : text) {
        shown += c;
        if (c == '\n') shown += "  ";
    }
    fprintf(stderr, "menugen-init: %s\n", shown.c_str());
}

// "1 pad file", "2 pad files".
std::string count(size_t n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// A keyword file line holds at most 88 bytes and its line feed: MENUGEN
// reads longer lines in pieces, and a piece can read as a keyword.
constexpr size_t line_room = 88;

struct Forum {
    std::string name;  // upper case, as DOS shows it
    bool message_log = false;
    bool library_log = false;
    bool folder = false;        // a folder of the forum's name beside the logs
    int pads_in_folder = 0;     // NAME?? files in that folder
    int pads_beside = 0;        // NAME?? files beside the logs
    bool companion = false;     // NAME~O where the pad files are
    std::string label;          // the entry label the scanner makes
    std::string title;          // the title to write, or empty
    std::string title_note;     // why the title field stays empty
    // Why MENUGEN does not read the message log right as it is (UTF-8 text,
    // Linux line ends), or empty.
    std::string log_fault;
};

// How a log reads to MENUGEN, from its first bytes as MENUGEN's hints look
// at them: UTF-8 text (which MENUGEN reads as Shift-JIS), or lines that end
// in a bare line feed (which cost each line its last byte).
enum class LogReading { right, utf8, linux_line_ends, unreadable };

LogReading reading_of(const std::string& host_path) {
    // As much as MENUGEN's hints look at: logs are read 4000 bytes at a time.
    constexpr size_t sample_size = 4096;
    int fd = open(host_path.c_str(), O_RDONLY);
    if (fd < 0) return LogReading::unreadable;
    std::string sample(sample_size + 1, '\0');
    ssize_t n = read(fd, sample.data(), sample.size());
    close(fd);
    if (n < 0) return LogReading::unreadable;
    const bool cut = static_cast<size_t>(n) > sample_size;
    sample.resize(std::min(static_cast<size_t>(n), sample_size));
    if (dos::host::looks_like_utf8_text(reinterpret_cast<const unsigned char*>(sample.data()), sample.size(), cut))
        return LogReading::utf8;
    if (menugen_hints::has_bare_line_feed(sample)) return LogReading::linux_line_ends;
    return LogReading::right;
}

// The DOS names of the regular files (or folders) in a host folder. The
// host names that DOS does not see go to `unseen` when it is given: those
// that are no DOS name, with an empty DOS name, and those that another name
// of the same DOS name hides, with it.
std::map<std::string, std::string> dos_entries(const std::string& folder, bool folders,
                                               std::vector<std::pair<std::string, std::string>>* unseen = nullptr) {
    std::map<std::string, std::string> out;  // DOS name -> host name
    std::vector<std::pair<std::string, std::string>> all;  // host name, DOS name
    DIR* dir = opendir(folder.c_str());
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        std::string host = e->d_name;
        if (host == "." || host == "..") continue;
        struct stat st;
        if (stat((folder + "/" + host).c_str(), &st) != 0) continue;
        if (folders ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
        std::optional<std::string> name = dos::host::dos_name_of(host);
        all.emplace_back(host, name ? *name : std::string());
        // Of names that differ only in case DOS shows one; the first in
        // byte order, as the host backend does.
        if (name && (!out.count(*name) || host < out[*name])) out[*name] = host;
    }
    closedir(dir);
    if (unseen) {
        std::sort(all.begin(), all.end());
        for (const auto& [host, name] : all)
            if (name.empty() || out[name] != host) unseen->emplace_back(host, name);
    }
    return out;
}

// A host name that reads as a forum log: '_' or '#' at its end, no dot.
bool log_like(const std::string& host) {
    return !host.empty() && host.find('.') == std::string::npos && (host.back() == '_' || host.back() == '#');
}

// Pad file endings: every NAME and two more characters, without extension,
// which is what MENUGEN's pad file search finds; the companion file counts
// apart.
int count_pads(const std::map<std::string, std::string>& files, const std::string& name, bool* companion) {
    int n = 0;
    for (const auto& [file, host] : files) {
        if (file.size() != name.size() + 2 || file.compare(0, name.size(), name) != 0) continue;
        if (file.find('.') != std::string::npos) continue;
        if (file.substr(name.size()) == "~O") {
            *companion = true;
            continue;
        }
        ++n;
    }
    return n;
}

char free_drive(char wanted) {
    if (wanted) return wanted;
    for (char c = 'C'; c <= 'Z'; ++c)
        if (dos::host::drive_root(c).empty()) return c;
    die(1, "every drive letter from C to Z is mapped already");
}

// The drive whose folder holds `host` (the longest root), or 0.
char drive_holding(const std::string& host) {
    char best = 0;
    size_t best_size = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        std::string root = dos::host::drive_root(c);
        if (root.empty()) continue;
        bool inside = host == root || (host.compare(0, root.size(), root) == 0 &&
                                       (root == "/" || host[root.size()] == '/'));
        if (inside && root.size() >= best_size) {
            best = c;
            best_size = root.size();
        }
    }
    return best;
}

// What MENUGEN's scanner finds in a forum's message log, with the title
// field empty; false when the log or its companion file cannot be read.
// The companion file lies where the log style puts the pad files, by the
// log's path as a log slot holds it.
bool scan_message_log(const std::string& logdir, bool split_style, const std::string& name, ForumScan& found) {
    std::vector<char> text(log_buffer_size);
    const std::string path = logdir + "\\" + name + "_";
    FixedText<log_slot_room> slot_path;
    slot_path.assign(path.c_str());
    FixedText<pad_base_room> pad_base;
    make_pad_base(pad_base, slot_path.c_str(), split_style);
    static WorkArea work;
    ForumEntry entry{};
    entry.name.assign(name.c_str());
    dos::Result<dos::Handle> log = dos::open_file(path.c_str(), dos::Access::read);
    ScanText read = read_scan_text(text.data(), LogKind::message, log.ok() ? &log.value : nullptr, slot_path.c_str(),
                                   pad_base.c_str(), work);
    if (log.ok()) (void)dos::close_file(log.value);
    if (read.outcome != ScanOutcome::scanned) return false;
    scan_forum(text.data(), read.length, LogKind::message, entry, false, found);
    return true;
}

// The entry label MENUGEN makes of `found` with `title` in the forum's
// title field, which takes the place of the title the log gave.
std::string label_of(const ForumScan& found, const std::string& title) {
    ForumScan titled = found;
    if (!title.empty()) titled.title.assign(title.c_str());
    FixedText<log_slot_room> label;
    make_entry_label(titled, label);
    return label.c_str();
}

// A title a keyword line can carry unchanged: field 3 of @FORUM skips
// leading blanks, ends at a comma and expands '%'.
bool writable_title(const std::string& t) {
    if (t.empty() || t.size() > 12 || t[0] == ' ' || t[0] == '\t') return false;
    for (unsigned char c : t)
        if (c == ',' || c == '%' || c < 32 || c == 127) return false;
    return tools::valid_sjis(t);
}

// The forum title inside an entry label ("%-10s %s": the title padded to
// ten bytes, a blank, the header): each place where a header could begin is
// tried, and a title is taken only when the scanner, given it in the title
// field, makes the very same label.
void find_title(Forum& f, const std::string& logdir, bool split_style) {
    ForumScan found{};
    if (!scan_message_log(logdir, split_style, f.name, found)) {
        f.title_note = "the log could not be read";
        return;
    }
    f.label = label_of(found, "");
    // Left empty, the title field takes the log's title at every build, so
    // the menu mends itself once the log does.
    if (!f.message_log) {
        f.title_note = "no message log to take it from";
        return;
    }
    if (!f.log_fault.empty()) {
        f.title_note = f.log_fault;
        return;
    }
    std::vector<size_t> cuts;
    for (size_t at = f.label.find(" \x81\x83"); at != std::string::npos; at = f.label.find(" \x81\x83", at + 1))
        cuts.push_back(at);
    cuts.push_back(f.label.size() - 1);  // no header at all
    for (size_t cut : cuts) {
        if (cut < 10) continue;
        std::string t = f.label.substr(0, cut);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (t.size() <= 12 && !t.empty() && label_of(found, t) == f.label) {
            if (writable_title(t)) {
                f.title = t;
            } else {
                f.title_note = "the title cannot be written in a keyword line as it is";
            }
            return;
        }
    }
    f.title_note = "the title is longer than the 12 bytes of a title field";
}

// The length of the longest head of `s` that a keyword file line holds,
// cut on a character boundary.
size_t fitting_length(const std::string& s) {
    size_t keep = 0;
    while (keep < s.size()) {
        size_t size = tools::is_sjis_lead(static_cast<unsigned char>(s[keep])) ? 2 : 1;
        if (keep + size > line_room) break;
        keep += size;
    }
    return keep;
}

// A comment line ("; ...") as lines that a keyword file holds: broken at
// a blank, or where a word alone is too long, on a character boundary, each
// further line beginning with "; " again. A blank is never the second byte
// of a double-byte character.
std::vector<std::string> comment_lines(std::string text) {
    std::vector<std::string> out;
    while (text.size() > line_room) {
        size_t keep = fitting_length(text);
        size_t blank = text.rfind(' ', keep);
        if (blank != std::string::npos && blank > 2) {
            out.push_back(text.substr(0, blank));
            text = "; " + text.substr(blank + 1);
        } else {
            out.push_back(text.substr(0, keep));
            text = "; " + text.substr(keep);
        }
    }
    out.push_back(text);
    return out;
}

bool write_new(const std::string& path, const std::string& bytes, bool force) {
    std::string tmp = path + ".menugen-init";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = close(fd) == 0 && ok;
    if (ok) {
        // Without --force an existing file stays: link fails when it exists.
        ok = force ? rename(tmp.c_str(), path.c_str()) == 0 : link(tmp.c_str(), path.c_str()) == 0;
        int saved = errno;
        unlink(tmp.c_str());
        errno = saved;
        return ok;
    }
    int saved = errno;
    unlink(tmp.c_str());
    errno = saved;
    return false;
}

std::string dirname_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string basename_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ascii_line(const std::string& s) {
    for (unsigned char c : s)
        if (c < 32 || c > 126) return false;
    return true;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A drive's folder whose host path leaves no room for the longest DOS path
// a keyword file names below it (@OUTFILE's 99 bytes) is one MENUGEN could
// open nothing in: Linux opens no file by a path of PATH_MAX bytes or more.
constexpr size_t longest_dos_path = 99;

std::string too_long(const std::string& what) {
    return what + ": too long a path; Linux opens no file by a path of " + std::to_string(PATH_MAX) +
           " bytes or more, so MENUGEN could not open its files there. Make a shorter path lead to the "
           "folder (ln -s FOLDER ~/kite) and give that";
}

// A line of a DOSBox configuration's autoexec, which DOSBox runs as a
// batch file: a '%' is doubled, so that none begins a variable.
std::string batch_line(const std::string& line) {
    std::string out;
    for (char c : line) {
        out += c;
        if (c == '%') out += '%';
    }
    return out + "\n";
}

// Whether DOSBox's mount command can name a host folder: in quotes, among
// which it has no way to write a quote, on one line of its own.
bool mountable(const std::string& folder) {
    for (unsigned char c : folder)
        if (c == '"' || c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "");
    std::string output, outfile, dosbox, exe, folder_arg;
    char wanted_drive = 0;
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) die(2, std::string(what) + " needs a value");
            return argv[++i];
        };
        if (a == "--help") {
            fputs(usage, stdout);
            return 0;
        } else if (a == "--version") {
            fputs(dos::host::version_text("menugen-init", dos::host::package_version()).c_str(), stdout);
            return 0;
        } else if (a == "-o" || a == "--output") {
            output = value("--output");
        } else if (a == "--outfile") {
            outfile = value("--outfile");
        } else if (a == "--dosbox") {
            dosbox = value("--dosbox");
        } else if (a == "--exe") {
            exe = value("--exe");
        } else if (a == "--drive") {
            std::string d = value("--drive");
            if (d.size() > 2 || (d.size() == 2 && d[1] != ':') || !isalpha(static_cast<unsigned char>(d[0])))
                die(2, "--drive takes a drive letter, as C");
            wanted_drive = static_cast<char>(toupper(static_cast<unsigned char>(d[0])));
        } else if (a == "-f" || a == "--force") {
            force = true;
        } else if (a.size() > 1 && a[0] == '-') {
            fprintf(stderr, "menugen-init: unknown option %s\n%s", argv[i], usage);
            return 2;
        } else if (folder_arg.empty()) {
            folder_arg = a;
        } else {
            die(2, "one log folder at a time");
        }
    }
    if (folder_arg.empty()) {
        fputs(usage, stderr);
        return 2;
    }
    if (!exe.empty() && dosbox.empty()) die(2, "--exe goes with --dosbox");

    char* real = realpath(folder_arg.c_str(), nullptr);
    struct stat st;
    if (!real && errno == ENAMETOOLONG) die(1, too_long(folder_arg));
    if (!real || stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
        die(1, folder_arg + ": no such folder");
    std::string folder = real;
    free(real);

    // The drive: the DOSDRIVE_X folder that holds the logs, else one made
    // for them, whose folder is the logs' parent when the log folder has a
    // DOS name, else the log folder itself.
    char drive = drive_holding(folder);
    std::string root;
    bool new_drive = false;
    if (drive && (!wanted_drive || wanted_drive == drive)) {
        root = dos::host::drive_root(drive);
    } else {
        drive = free_drive(wanted_drive);
        std::string parent = dirname_of(folder);
        std::optional<std::string> name = dos::host::dos_name_of(basename_of(folder));
        root = (folder != "/" && name && name->find('.') == std::string::npos) ? parent : folder;
        setenv((std::string("DOSDRIVE_") + drive).c_str(), root.c_str(), 1);
        new_drive = true;
    }
    if (root.size() + 1 + longest_dos_path >= PATH_MAX) die(1, too_long("the drive's folder " + root));
    std::string logdir = dos::host::host_to_dos_path(folder);
    if (logdir.size() < 2 || logdir[1] != ':') die(1, folder + " is no DOS path on drive " + drive + ":");
    // "C:\" would give log paths with two backslashes; "C:" gives C:\FABC_.
    if (logdir.size() == 3 && logdir[2] == '\\') logdir.resize(2);

    // The forums.
    // The forums, and every name that reads as a log but is none that
    // MENUGEN opens, with why.
    std::vector<std::pair<std::string, std::string>> unseen;
    std::map<std::string, std::string> files = dos_entries(folder, false, &unseen);
    std::map<std::string, std::string> folders = dos_entries(folder, true);
    for (const auto& [host, name] : unseen) {
        if (!log_like(host)) continue;
        if (name.empty()) {
            warn(tools::printable(host) + ": no DOS file name (at most 8 characters, a dot and 3 more), so MENUGEN "
                 "cannot open it; left out");
        } else {
            warn(tools::printable(host) + ": DOS sees only one of the files whose names differ only in case, " +
                 tools::printable(files[name]) + "; left out");
        }
    }
    std::map<std::string, Forum> forums;
    for (const auto& [file, host] : files) {
        if (!log_like(file)) continue;
        char last = file.back();
        std::string name = file.substr(0, file.size() - 1);
        if (name.empty()) {
            warn(tools::printable(host) + ": no forum name before the '" + std::string(1, last) + "'; left out");
            continue;
        }
        if (name.size() > 6) {
            warn(tools::printable(host) + ": a forum name holds at most 6 characters (a pad file's name is the " +
                 "forum's and 2 more, 8 in all); left out");
            continue;
        }
        Forum& f = forums[name];
        f.name = name;
        (last == '_' ? f.message_log : f.library_log) = true;
    }
    if (forums.empty()) die(1, folder + ": no forum log (NAME_ or NAME#) in this folder; nothing written");

    // Each log as MENUGEN reads it, with MENUGEN's own hints on those it
    // would not read right, one paragraph a kind.
    std::vector<dos::host::NamedFile> utf8_logs, lf_logs;
    for (auto& [name, f] : forums) {
        for (char end : {'_', '#'}) {
            if (!(end == '_' ? f.message_log : f.library_log)) continue;
            const std::string dos_name = name + end;
            const dos::host::NamedFile log{logdir + "\\" + dos_name, folder + "/" + files[dos_name]};
            const LogReading reading = reading_of(log.host);
            if (reading == LogReading::utf8) utf8_logs.push_back(log);
            if (reading == LogReading::linux_line_ends) lf_logs.push_back(log);
            if (end != '_') continue;
            if (reading == LogReading::utf8) f.log_fault = "the log is UTF-8 text, which MENUGEN reads as Shift-JIS";
            if (reading == LogReading::linux_line_ends)
                f.log_fault = "the log has Linux line ends, which cost each line its last byte";
        }
    }
    for (const auto& group : menugen_hints::by_folder(utf8_logs)) warn(menugen_hints::utf8_paragraph(group));
    for (const auto& group : menugen_hints::by_folder(lf_logs)) warn(menugen_hints::lf_paragraph(group));

    int split_votes = 0, flat_votes = 0;
    for (auto& [name, f] : forums) {
        bool companion_in_folder = false, companion_beside = false;
        auto sub = folders.find(name);
        if (sub != folders.end()) {
            f.folder = true;
            f.pads_in_folder = count_pads(dos_entries(folder + "/" + sub->second, false), name, &companion_in_folder);
        }
        f.pads_beside = count_pads(files, name, &companion_beside);
        if (f.pads_in_folder || companion_in_folder) ++split_votes;
        if (f.pads_beside || companion_beside) ++flat_votes;
        f.companion = companion_in_folder;  // settled below with the style
        if (companion_beside && !f.folder) f.companion = true;
    }
    bool split = split_votes >= flat_votes;
    std::string style = split ? "SPLIT" : "FLAT";
    for (auto& [name, f] : forums) {
        bool companion_here = false;
        if (split) {
            if (f.pads_beside) warn(name + ": " + count(f.pads_beside, "pad file") + (f.pads_beside == 1 ? " lies" : " lie") +
                                    " beside the logs, where the split log style does not look");
            auto sub = folders.find(name);
            if (sub != folders.end()) count_pads(dos_entries(folder + "/" + sub->second, false), name, &companion_here);
        } else {
            if (f.pads_in_folder) warn(name + ": " + count(f.pads_in_folder, "pad file") +
                                       (f.pads_in_folder == 1 ? " lies" : " lie") + " in folder " + name +
                                       ", where the flat log style does not look");
            count_pads(files, name, &companion_here);
        }
        f.companion = companion_here;
        find_title(f, logdir, split);
    }

    // Where the files go.
    std::string dat = output.empty() ? root + "/MENUGEN.DAT" : output;
    std::string dat_dir = dirname_of(dat);
    char* real_dir = realpath(dat_dir.c_str(), nullptr);
    if (!real_dir && errno == ENAMETOOLONG) die(1, too_long(dat_dir));
    if (!real_dir) die(1, dat_dir + ": no such folder");
    std::string dat_folder = real_dir;
    free(real_dir);
    std::string dat_dos = dos::host::host_to_dos_path(dat_folder);
    bool dat_in_drive = dat_dos.size() >= 2 && dat_dos[1] == ':';
    if (dat_in_drive && dat_dos.back() != '\\') dat_dos += '\\';
    if (outfile.empty()) outfile = (dat_in_drive ? dat_dos : std::string(1, drive) + ":\\") + "MENU.CFG";

    // The keyword file.
    std::vector<std::string> lines;
    // A comment that names a long path goes on over further lines; the
    // other lines must fit as they are (checked below).
    auto add = [&](const std::string& line) {
        if (line.empty() || line[0] != ';') {
            lines.push_back(line);
            return;
        }
        for (std::string& part : comment_lines(line)) lines.push_back(std::move(part));
    };
    add("; " + basename_of(dat) + ": keyword file for MENUGEN, made by menugen-init from the");
    add("; forum logs in " + logdir + ". Edit it freely: lines that begin with ';' are");
    add("; comments, and MENUGEN reads the rest as  @KEYWORD = value.");
    if (ascii_line(root) && root.size() + 25 <= line_room) {
        add(";");
        add("; On Linux, drive " + std::string(1, drive) + ": is a host folder named by DOSDRIVE_" + drive + ":");
        add(";   export DOSDRIVE_" + std::string(1, drive) + "=" + root);
    }
    add("");
    add("; The menu file that MENUGEN writes and NAV shows.");
    add("@OUTFILE = " + outfile);
    add("");
    add("; The folder of the forum logs: <forum>_ holds the messages, <forum># the");
    add("; libraries.");
    add("@LOGDIR = " + logdir);
    if (split) {
        add("; SPLIT: each forum's pad files are in a folder of its own, " + logdir + "\\<forum>\\.");
    } else {
        add("; FLAT (no SPLIT): the pad files lie beside the logs in " + logdir + ".");
    }
    add("@LOGSTYLE = " + style);
    add("");
    add("; Forums: key, forum name, title (at most 12 bytes), comment. An empty");
    add("; title or comment is taken from the forum's log at every build.");
    const char keys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int n = 0;
    std::vector<std::string> left_out;
    for (auto& [name, f] : forums) {
        std::string found = std::string(f.message_log ? "message log" : "no message log") +
                            (f.library_log ? ", library log" : ", no library log");
        if (f.companion) found += ", companion file";
        int pads = split ? f.pads_in_folder : f.pads_beside;
        found += ", " + count(pads, "pad file");
        add("");
        add("; " + name + ": " + found);
        // A log MENUGEN does not read right gives a label that may hold
        // bytes a keyword file's Shift-JIS cannot.
        if (!f.label.empty() && f.log_fault.empty()) {
            std::string shown = "; in the menu: " + f.label;
            // A long label is cut on a character boundary to fit the line.
            add(shown.substr(0, fitting_length(shown)));
        }
        if (!f.title_note.empty()) add("; (title field empty: " + f.title_note + "; every build takes the title from the log)");
        std::string line = "@FORUM = " + std::string(1, n < 36 ? keys[n] : '?') + "," + name;
        if (!f.title.empty()) line += "," + f.title;
        if (n < forum_capacity) {
            add(line);
        } else {
            add("; " + line + "    (a keyword file holds " + std::to_string(forum_capacity) + " forums)");
            left_out.push_back(name);
        }
        ++n;
    }
    std::string bytes;
    for (const std::string& line : lines) {
        if (line.size() > line_room) die(1, "a line of the keyword file would be longer than " +
                                                std::to_string(line_room) + " bytes: " + line.substr(0, 40) + "...");
        bytes += line + "\r\n";
    }

    // The DOSBox configuration and the program beside the keyword file:
    // whatever refuses them does so before any file is written.
    std::string base = basename_of(dat);
    base = base.substr(0, base.find('.'));
    std::string exe_host = dat_folder + "/" + base + ".EXE";
    std::optional<std::string> program;
    bool copy_program = false;
    std::string conf;
    if (!dosbox.empty()) {
        if (!dat_in_drive) die(1, "the DOSBox configuration needs the keyword file on drive " + std::string(1, drive) + ":");
        if (!mountable(root))
            die(1, "the drive's folder holds a '\"' or a control character, which a DOSBox configuration cannot "
                   "name; make a plain path lead to it (ln -s) and give that: " + tools::printable(root));
        struct stat there;
        if (!force && lstat(dosbox.c_str(), &there) == 0) die(1, dosbox + " exists; --force replaces it");
        if (!exe.empty()) {
            program = tools::read_whole_file(exe);
            if (!program) die(1, "cannot read " + exe + ": " + strerror(errno));
            copy_program = force || stat(exe_host.c_str(), &there) != 0;
            if (!copy_program && tools::read_whole_file(exe_host) != program)
                die(1, exe_host + " exists; --force replaces it");
        }
        conf += "# DOSBox configuration made by menugen-init: drive " + std::string(1, drive) + ": is\n";
        conf += "# " + root + ",\n";
        conf += "# and " + dat_dos + base + ".EXE /X builds the menus and starts NAV on them\n";
        conf += "# (NAV along PATH, or in the current folder).\n";
        conf += "[autoexec]\n";
        conf += batch_line("mount " + std::string(1, static_cast<char>(tolower(drive))) + " \"" + root + "\"");
        conf += batch_line(std::string(1, drive) + ":");
        conf += batch_line("cd " + dat_dos.substr(2));
        conf += batch_line(dat_dos + base + ".EXE /X");
    }

    if (!write_new(dat, bytes, force)) {
        if (errno == EEXIST) die(1, dat + " exists; --force replaces it");
        die(1, "cannot write " + dat + ": " + strerror(errno));
    }
    if (!left_out.empty()) warn(count(left_out.size(), "forum") + (left_out.size() == 1 ? " left as a comment" : " left as comments") +
                                ": a keyword file holds " + std::to_string(forum_capacity));
    if (!dosbox.empty()) {
        if (copy_program && !write_new(exe_host, *program, true))
            die(1, "wrote " + dat + ", but cannot write " + exe_host + ": " + strerror(errno));
        if (exe.empty() && access(exe_host.c_str(), R_OK) != 0)
            warn("put the DOS " + base + ".EXE into " + dat_folder + " (or give --exe): DOSBox runs it there");
        if (!write_new(dosbox, conf, force)) {
            if (errno == EEXIST) die(1, "wrote " + dat + ", but " + dosbox + " exists; --force replaces it");
            die(1, "wrote " + dat + ", but cannot write " + dosbox + ": " + strerror(errno));
        }
    }

    // What to do next.
    printf("Wrote %s: %s, log style %s.\n", dat.c_str(), count(forums.size(), "forum").c_str(), style.c_str());
    for (auto& [name, f] : forums) {
        const std::string what = f.log_fault.empty() ? f.label : "(" + f.log_fault + "; see above)";
        std::string shown = "  " + name + std::string(8 - std::min<size_t>(name.size(), 6), ' ') + what;
        std::string t = tools::to_terminal(shown);
        printf("%s\n", t.c_str());
    }
    printf("\nTo build the menu on Linux:\n");
    if (new_drive) printf("  export DOSDRIVE_%c=%s\n", drive, quote(root).c_str());
    if (dat_in_drive && base == "MENUGEN") {
        printf("  cd %s && menugen\n", quote(dat_folder).c_str());
    } else if (dat_in_drive) {
        printf("  menugen '-d%s'\n", (dat_dos + basename_of(dat)).c_str());
    } else {
        // MENUGEN opens DOS paths only: the file must lie on a drive.
        printf("  (map the folder of %s as a drive, or move it onto drive %c:, so that\n"
               "   menugen can open it with -d)\n",
               dat.c_str(), drive);
    }
    dos::host::MappedPath menu = dos::host::map_dos_path(outfile);
    printf("and to look at it:\n  menugen-view %s\n", quote(menu.error == dos::Error::none || !menu.host.empty() ? menu.host : outfile).c_str());
    if (!dosbox.empty()) printf("In DOSBox: dosbox -conf %s\n", quote(dosbox).c_str());
    return 0;
}
