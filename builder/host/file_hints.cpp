// The wording of MENUGEN's hints about the files it reads. See
// file_hints.h.
#include "builder/host/file_hints.h"

#include <string>
#include <vector>

#include "platform/host/host_hints.h"

namespace menugen_hints {

using dos::host::NamedFile;

namespace {

// How many names of a folder's files a hint spells out before it counts
// the rest.
constexpr size_t names_shown = 6;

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

// GNU sed in the C locale reads Shift-JIS as bytes; 0Dh and 0Ah are never
// the second byte of a double-byte character.
constexpr const char* crlf_command = "LC_ALL=C sed -i 's/\\r*$/\\r/'";

}  // namespace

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

bool has_bare_line_feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return true;
    return false;
}

}  // namespace menugen_hints
