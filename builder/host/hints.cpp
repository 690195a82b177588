// MENUGEN's hints for a Linux user at a terminal: what its notes and the
// files it read come to (platform/host/host_hints.h). Host-only.
#include "builder/host/hints.h"

#include <string>
#include <vector>

#include "builder/core/notes.h"
#include "platform/host/host_hints.h"

namespace {

using dos::host::NamedFile;

// How many names of a folder's files a hint spells out before it counts
// the rest.
constexpr size_t names_shown = 6;

struct Gathered {
    std::vector<NamedFile> lf_logs;
    std::vector<std::string> missing_logs;  // DOS paths, in the order tried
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

// The files of `files` by host folder, each folder in the order its first
// file came.
std::vector<std::vector<NamedFile>> by_folder(const std::vector<NamedFile>& files) {
    std::vector<std::vector<NamedFile>> groups;
    for (const NamedFile& f : files) {
        const std::string folder = dos::host::host_folder_of(f.host);
        bool placed = false;
        for (std::vector<NamedFile>& g : groups) {
            if (dos::host::host_folder_of(g.front().host) == folder) {
                g.push_back(f);
                placed = true;
                break;
            }
        }
        if (!placed) groups.push_back({f});
    }
    return groups;
}

// "F1_, F1#, F2_" for a few names; "... and 4 more" past names_shown.
std::string names_listed(const std::vector<NamedFile>& files) {
    std::string out;
    for (size_t i = 0; i < files.size() && i < names_shown; ++i) {
        if (i > 0) out += ", ";
        out += dos::host::dos_name_of_path(files[i].dos);
    }
    if (files.size() > names_shown) out += " and " + std::to_string(files.size() - names_shown) + " more";
    return out;
}

// The folder as the program spelt it, or the host folder for a path that
// named none.
std::string folder_shown(const NamedFile& f) {
    const std::string folder = dos::host::dos_folder_of(f.dos);
    return folder.empty() ? dos::host::host_folder_of(f.host) : folder;
}

std::string utf8_paragraph(const std::vector<NamedFile>& group) {
    using dos::host::shell_quoted;
    if (group.size() == 1) {
        const std::string quoted = shell_quoted(group.front().host);
        return group.front().dos + " is UTF-8 text, but every input is read as Shift-JIS.\n" +
               "Convert it to Shift-JIS with CR LF line ends: menugen-sjis to-sjis " + quoted + " " + quoted;
    }
    const std::string folder = shell_quoted(dos::host::host_folder_of(group.front().host));
    return std::to_string(group.size()) + " files in " + folder_shown(group.front()) +
           " are UTF-8 text, but every input is read as Shift-JIS (" + names_listed(group) + ").\n" +
           "Convert every file below that folder to Shift-JIS with CR LF line ends (one that is not UTF-8\n" +
           "is named and left as it is): menugen-sjis to-sjis " + folder + " " + folder;
}

// GNU sed in the C locale reads Shift-JIS as bytes; 0Dh and 0Ah are never
// the second byte of a double-byte character.
constexpr const char* crlf_command = "LC_ALL=C sed -i 's/\\r*$/\\r/'";

std::string lf_paragraph(const std::vector<NamedFile>& group) {
    using dos::host::shell_quoted;
    const char* why = "each line that ends in a bare line feed loses its last byte,\n"
                      "which is read as the carriage return of CR LF.\n";
    if (group.size() == 1) {
        return group.front().dos + " has Linux line ends: " + why + "Give it CR LF line ends: " + crlf_command +
               " " + shell_quoted(group.front().host);
    }
    std::string command = std::string("cd ") + shell_quoted(dos::host::host_folder_of(group.front().host)) +
                          " && " + crlf_command;
    // Appended piece by piece: GCC 12 takes a literal inserted at the front
    // of a temporary string for an overlapping copy (-Wrestrict).
    for (const NamedFile& f : group) {
        command += ' ';
        command += shell_quoted(dos::host::host_name_of(f.host));
    }
    std::string out = std::to_string(group.size());
    out += " logs in ";
    out += folder_shown(group.front());
    out += " have Linux line ends (";
    out += names_listed(group);
    out += "):\n";
    out += why;
    out += "Give them CR LF line ends: ";
    out += command;
    return out;
}

std::string missing_logs_paragraph(const std::vector<std::string>& logs) {
    std::string out = logs.size() == 1 ? std::string("1 log could not be opened, so its forum got")
                                       : std::to_string(logs.size()) + " logs could not be opened, so their forums got";
    out += " the stand-in listing of 20 rooms or libraries:";
    for (const std::string& log : logs) out += "\n  " + log;
    return out;
}

// A line feed that no carriage return stands before.
bool has_bare_line_feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return true;
    return false;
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
    if (has_bare_line_feed(dos::host::first_bytes_of(*log))) g.lf_logs.push_back({path, host_path});
}

void note(uint8_t topic, const char* text, const dos::Handle* file) {
    if (text == nullptr) return;
    switch (static_cast<MenugenNote>(topic)) {
    case MenugenNote::unset_keywords:
        if (*text == '\0') return;
        dos::host::add_hint(std::string("this run needs keywords that the keyword file leaves empty: ") + text +
                            "\nSee the keyword reference in menugen(1).");
        return;
    case MenugenNote::forum_log: note_forum_log(text, file); return;
    }
}

void closing(std::vector<std::string>& paragraphs) {
    const Gathered& g = gathered();
    for (const std::vector<NamedFile>& group : by_folder(dos::host::utf8_files()))
        paragraphs.push_back(utf8_paragraph(group));
    for (const std::vector<NamedFile>& group : by_folder(g.lf_logs)) paragraphs.push_back(lf_paragraph(group));
    if (!g.missing_logs.empty()) paragraphs.push_back(missing_logs_paragraph(g.missing_logs));
}

}  // namespace

const dos::host::HintWording menugen_hint_wording = {note, closing};
