// MENUGEN's hints for a Linux user at a terminal: what its notes and the
// files it read come to (platform/host/host_hints.h). Host-only.
#include "builder/host/hints.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "builder/core/notes.h"
#include "builder/host/file_hints.h"
#include "platform/host/host_hints.h"
#include "platform/host/host_paths.h"

namespace {

using dos::host::NamedFile;

struct Gathered {
    std::vector<NamedFile> lf_logs;
    std::vector<std::string> missing_logs;  // DOS paths, in the order tried
    // The settings the keyword file left empty and an environment variable
    // filled: "@TMPDIR TMP" and the like.
    std::vector<std::string> from_environment;
};

Gathered& gathered() {
    static Gathered g;
    return g;
}

bool seen(const std::vector<NamedFile>& files, const std::string& host_path) {
    for (const NamedFile& f : files)
        if (f.host == host_path) return true;
    return false;
}

bool exists(const std::string& host_path) {
    struct stat st;
    return stat(host_path.c_str(), &st) == 0;
}

// Where a user finds the keywords described: the manual page beside an
// installed program, the reference of the sources beside a program built
// in a folder of the checkout, else both by name.
std::string keyword_reference() {
    char exe[PATH_MAX];
    if (realpath("/proc/self/exe", exe)) {
        const std::string folder = dos::host::host_folder_of(exe);
        const std::string above = dos::host::host_folder_of(folder);
        for (const char* page : {"/share/man/man1/menugen.1.gz", "/share/man/man1/menugen.1"})
            if (exists(above + page)) return "menugen(1) (man menugen)";
        if (exists(above + "/docs/keywords.md")) return above + "/docs/keywords.md";
    }
    return "menugen(1), or docs/keywords.md in the sources";
}

// A value for each keyword that a global log menu needs, to show the form.
std::string example_line(const std::string& keyword) {
    const char digit = keyword.empty() ? '0' : keyword.back();
    if (keyword.rfind("@GLOGPTN", 0) == 0) return keyword + " = *.LOG";
    if (keyword.rfind("@GLOGCFG", 0) == 0) return keyword + " = C:\\NAV\\GLOG" + digit + ".CFG";
    if (keyword.rfind("@GLOGVIEW", 0) == 0) return keyword + " = PEEK";
    return keyword + " = ...";
}

// `names` is a blank-separated list of keywords.
std::string unset_keywords_paragraph(const std::string& names) {
    std::string out = "this run needs keywords that the keyword file leaves empty: " + names +
                      "\nSet them in the keyword file, for example:";
    size_t at = 0;
    while (at < names.size()) {
        size_t end = names.find(' ', at);
        if (end == std::string::npos) end = names.size();
        if (end > at) out += "\n  " + example_line(names.substr(at, end - at));
        at = end + 1;
    }
    return out + "\nThe keywords are described in " + keyword_reference() + ".";
}

std::string missing_logs_paragraph(const std::vector<std::string>& logs) {
    std::string out = logs.size() == 1 ? std::string("1 log could not be opened, so its forum got")
                                       : std::to_string(logs.size()) + " logs could not be opened, so their forums got";
    out += " the stand-in listing of 20 rooms or libraries:";
    for (const std::string& log : logs) out += "\n  " + log;
    out += "\nKITE writes a forum's logs when it visits the forum's rooms and libraries; until then the";
    out += "\nstand-in is what a menu shows. When the logs are elsewhere, set @LOGDIR to their folder;";
    out += "\nwhen a forum name is mistyped, mend its @FORUM or @MEMBER line.";
    return out;
}

// A forum log the run opened as `*log`, or could not open (`log` null), at
// `path`. Every log that could not be opened is listed once the run is
// over, since each console line about one ends in a bare carriage return
// and the next overwrites it; and a log whose lines end in a bare line feed
// is named, as the scanner takes that for the carriage return and the byte
// before it.
void note_forum_log(const char* path, const dos::Handle* log) {
    Gathered& g = gathered();
    if (log == nullptr) {
        g.missing_logs.push_back(path);
        return;
    }
    const std::string host_path = dos::host::read_path_of(*log);
    if (host_path.empty()) return;
    // A UTF-8 log gets CR LF line ends from the conversion its own hint gives.
    if (seen(dos::host::utf8_files(), host_path) || seen(g.lf_logs, host_path)) return;
    if (menugen_hints::has_bare_line_feed(dos::host::first_bytes_of(*log))) g.lf_logs.push_back({path, host_path});
}

// The environment variable that filled `keyword`, or empty when the
// keyword file set it.
std::string filled_by(const std::string& keyword) {
    for (const std::string& filled : gathered().from_environment)
        if (filled.compare(0, keyword.size() + 1, keyword + " ") == 0) return filled.substr(keyword.size() + 1);
    return std::string();
}

// Where the DOS folder `value` leads (one backslash at its end taken off,
// but for a root).
dos::host::MappedPath folder_of(const std::string& value) {
    std::string folder = value;
    const bool root = folder == "\\" || (folder.size() == 3 && folder[1] == ':');
    if (!root && folder.size() > 1 && folder.back() == '\\') folder.pop_back();
    return dos::host::map_dos_path(folder);
}

bool is_folder(const dos::host::MappedPath& mapped) {
    struct stat st;
    return mapped.error == dos::Error::none && mapped.exists && mapped.device == dos::names::Device::none &&
           stat(mapped.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder setting that NAV or the rebuild gets as a DOS path, when it
// names no folder on a DOS drive. A value that begins with '/' is a Linux
// folder, as TMP holds in a Linux session: DOS reads it from the root of
// the current drive, which seldom holds it. An @SPLITCFG that names no
// folder leaves every per-forum menu file on standard output.
void note_folder_setting(const char* keyword, const char* value) {
    const std::string v = value;
    if (v.empty()) return;
    const dos::host::MappedPath mapped = folder_of(v);
    if (is_folder(mapped)) return;
    const std::string from = filled_by(keyword);
    const std::string origin = from.empty() ? std::string("the keyword file sets it")
                                            : "the keyword file leaves it empty, so it is " + from + "'s value";
    const bool per_forum = std::string(keyword) == "@SPLITCFG";
    const std::string example = per_forum ? "@SPLITCFG = C:\\NAV\\" : "@TMPDIR = C:\\TMP";
    if (v[0] == '/') {
        const std::string use = per_forum ? "the per-forum menu files are named " + v + "FORUM.CFG, which"
                                          : "NAV's commands get it as @t, a folder that";
        dos::host::add_hint(std::string(keyword) + " is " + v + ", a Linux path, not a DOS one (" + origin + "):\n" +
                            use + " no DOS drive holds.\nSet " + keyword +
                            " in the keyword file to a folder on a DOS drive, for example: " + example);
        return;
    }
    // A drive that no DOSDRIVE_X maps has a hint of its own once a file is
    // looked for on it.
    if (!per_forum || mapped.error == dos::Error::invalid_drive) return;
    dos::host::add_hint(std::string(keyword) + " is " + v + ", which names no folder" +
                        (mapped.host.empty() ? std::string() : " (" + mapped.host + ")") + " (" + origin +
                        "):\nthe per-forum menu files cannot be written there, and each rebuild prints its menu "
                        "instead.\nMake that folder, or set " + keyword +
                        " in the keyword file to one that exists, for example: " + example);
}

void note(uint8_t topic, const char* text, const dos::Handle* file) {
    if (text == nullptr) return;
    switch (static_cast<MenugenNote>(topic)) {
    case MenugenNote::unset_keywords:
        if (*text == '\0') return;
        dos::host::add_hint(unset_keywords_paragraph(text));
        return;
    case MenugenNote::forum_log: note_forum_log(text, file); return;
    case MenugenNote::from_environment: gathered().from_environment.push_back(text); return;
    case MenugenNote::tmpdir: note_folder_setting("@TMPDIR", text); return;
    case MenugenNote::splitcfg: note_folder_setting("@SPLITCFG", text); return;
    }
}

void closing(std::vector<std::string>& paragraphs) {
    const Gathered& g = gathered();
    for (const std::vector<NamedFile>& group : menugen_hints::by_folder(dos::host::utf8_files()))
        paragraphs.push_back(menugen_hints::utf8_paragraph(group));
    for (const std::vector<NamedFile>& group : menugen_hints::by_folder(g.lf_logs))
        paragraphs.push_back(menugen_hints::lf_paragraph(group));
    if (!g.missing_logs.empty()) paragraphs.push_back(missing_logs_paragraph(g.missing_logs));
}

}  // namespace

const dos::host::HintWording menugen_hint_wording = {note, closing};
