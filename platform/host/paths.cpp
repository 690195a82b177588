// DOS path to host path and back.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/host_paths.h"
#include "platform/names/dos_names.h"

extern char** environ;

namespace dos::host {

using names::Component;
using names::Form;
using names::is_separator;
using names::Span;

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string current_folder() {
    char room[PATH_MAX];
    if (getcwd(room, sizeof room) != nullptr) return room;
    if (errno != ERANGE) return "/";
    std::vector<char> buffer(2 * PATH_MAX);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
}

std::string real_path(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::string();
    std::string out(resolved);
    free(resolved);
    return out;
}

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// `path` is `root` or lies below it (both tidy absolute paths).
bool lies_in(const std::string& path, const std::string& root) {
    if (root.empty()) return false;
    if (root == "/") return true;
    return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

// ASCII letters upper-cased; see names::upper_case.
std::string upper_copy(std::string_view text, bool dbcs) {
    std::string out(text);
    names::upper_case(out.data(), out.size(), dbcs);
    return out;
}

std::string parent_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == 0 || slash == std::string::npos) return "/";
    return path.substr(0, slash);
}

// What the host backend knows of a drive's folder. DOSDRIVE_X is looked up
// at every call, which costs no system call; the folder's physical form
// (realpath, a system call per component) is worked out again only when
// the variable changes, or while the folder is missing.
struct DriveFolder {
    std::string value;  // DOSDRIVE_X as last seen
    std::string root;   // the value made absolute and tidied
    std::string real;   // the physical folder; empty when it is missing
    bool real_known = false;
};

std::array<DriveFolder, 26> drive_folders;

// The values of DOSDRIVE_A to DOSDRIVE_Z, from one pass over the
// environment: for each name its first entry, the one getenv finds; null
// for a drive that is not mapped.
using DriveValues = std::array<const char*, 26>;

DriveValues drive_values() {
    DriveValues out{};
    static constexpr char prefix[] = "DOSDRIVE_";
    constexpr size_t prefix_size = sizeof prefix - 1;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* text = *entry;
        if (std::strncmp(text, prefix, prefix_size) != 0) continue;
        const char letter = text[prefix_size];
        if (letter < 'A' || letter > 'Z' || text[prefix_size + 1] != '=') continue;
        const char*& value = out[static_cast<size_t>(letter - 'A')];
        if (value == nullptr) value = text + prefix_size + 2;
    }
    return out;
}

// Drive `letter`'s folder (an upper-case letter) brought up to date with
// `value`, its DOSDRIVE_X, or null when the drive is not mapped.
DriveFolder* drive_folder_of(char letter, const char* value) {
    if (value == nullptr || *value == '\0') return nullptr;
    DriveFolder& folder = drive_folders[static_cast<size_t>(letter - 'A')];
    // A relative value names another folder after a change of the current
    // folder, so only an absolute one is kept.
    if (value[0] == '/' && folder.value == value && !folder.root.empty()) return &folder;
    folder.value = value;
    folder.root = tidy_host_path(value);
    folder.real.clear();
    folder.real_known = false;
    return &folder;
}

// Drive `letter`'s folder brought up to date with the environment, or null
// when the drive is not mapped.
DriveFolder* drive_folder(char letter) {
    if (!is_letter(letter)) return nullptr;
    char name[] = "DOSDRIVE_X";
    name[9] = upper_letter(letter);
    return drive_folder_of(name[9], getenv(name));
}

// The drive folder's physical form. A folder that the current folder, as
// getcwd gives it (`cwd`, physical), lies in as spelled is physical itself:
// each folder on the way is one the kernel named, and no link is among
// them. Any other is resolved.
const std::string& real_root(DriveFolder& folder, const std::string* cwd = nullptr) {
    if (!folder.real_known) {
        folder.real = cwd != nullptr && lies_in(*cwd, folder.root) ? folder.root : real_path(folder.root);
        folder.real_known = !folder.real.empty() && folder.value[0] == '/';
    }
    return folder.real;
}

// The drive the current folder lies in, with the physical root it was
// matched against (getcwd gives a physical path), which stays the drive
// folder's own until its variable changes.
struct CurrentDrive {
    char letter = 0;
    const std::string* real_root = nullptr;
};

CurrentDrive find_current_drive(const std::string& cwd) {
    CurrentDrive best;
    const DriveValues values = drive_values();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        DriveFolder* folder = drive_folder_of(letter, values[static_cast<size_t>(letter - 'A')]);
        if (folder == nullptr) continue;
        const std::string& real = real_root(*folder, &cwd);
        if (real.empty() || !lies_in(cwd, real)) continue;
        if (best.letter == 0 || real.size() > best.real_root->size()) {
            best.letter = letter;
            best.real_root = &real;
        }
    }
    return best;
}

// Where the components of a DOS path start, read from its drive and its
// first character alone. A DOS path resolves on the mapped drives only:
// '/' separates like '\', a path without a drive starts on the current
// drive, and ".." stops at a drive's root, so nothing a keyword file, a
// command line or the environment names can lead outside every drive.
// The folders are the current folder held here or a drive folder's own
// strings, so a start is made in place and read there, during one call.
struct PathStart {
    std::string cwd;         // the current folder, when the path needs it
    std::string_view base;   // the host folder the components start from
    std::string_view floor;  // the drive's root, which ".." cannot leave
    std::string_view rest;   // the path after its drive
    Error error = Error::none;

    PathStart() = default;
    PathStart(const PathStart&) = delete;
    PathStart& operator=(const PathStart&) = delete;
};

void start_of(std::string_view dos_path, PathStart& out) {
    out.rest = dos_path;
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        DriveFolder* folder = drive_folder(dos_path[0]);
        if (folder == nullptr) {
            out.error = Error::invalid_drive;
            return;
        }
        out.rest = dos_path.substr(2);
        out.base = out.floor = folder->root;
        if (out.rest.empty() || !is_separator(out.rest[0])) {
            // "X:NAME": DOS keeps a current directory per drive; here that is
            // the current folder when it lies in the drive, else its root.
            out.cwd = current_folder();
            const std::string& real = real_root(*folder, &out.cwd);
            if (!real.empty() && lies_in(out.cwd, real)) {
                out.base = out.cwd;
                out.floor = real;
            }
        }
        return;
    }
    // The current drive is the one the current folder lies in. Outside
    // every drive there is none, and a path without a drive fails as one
    // on a drive that does not exist.
    out.cwd = current_folder();
    const CurrentDrive drive = find_current_drive(out.cwd);
    if (drive.letter == 0) {
        out.error = Error::invalid_drive;
        return;
    }
    out.base = is_separator(dos_path[0]) ? std::string_view(*drive.real_root) : std::string_view(out.cwd);
    out.floor = *drive.real_root;
}

}  // namespace

std::optional<std::string> dos_name_of(std::string_view host_name) {
    char shown[13];
    const size_t length = names::dos_name_into(host_name, shown);
    if (length == 0) return std::nullopt;
    return std::string(shown, length);
}

std::string join_path(const std::string& dir, std::string_view name) {
    std::string out = dir;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string tidy_host_path(std::string_view path) {
    std::string absolute;
    if (!path.empty() && path[0] == '/') {
        absolute = std::string(path);
    } else {
        absolute = join_path(current_folder(), path);
    }
    // Only '/' separates in a host path.
    std::string out;
    out.reserve(absolute.size());
    for (size_t at = 0; at < absolute.size();) {
        const size_t end = std::min(absolute.find('/', at), absolute.size());
        const std::string_view part(absolute.data() + at, end - at);
        at = end + 1;
        if (part == "..") {
            out.resize(out.empty() ? 0 : out.rfind('/'));
        } else if (!part.empty() && part != ".") {
            out += '/';
            out += part;
        }
    }
    if (out.empty()) return "/";
    return out;
}

std::string drive_root(char letter) {
    const DriveFolder* folder = drive_folder(letter);
    return folder != nullptr ? folder->root : std::string();
}

char current_drive() { return find_current_drive(current_folder()).letter; }

namespace {

// `candidate` upper-cased as names::upper_case does it is `wanted`, which is
// upper-cased already.
bool upper_equals(std::string_view candidate, std::string_view wanted, bool dbcs) {
    if (candidate.size() != wanted.size()) return false;
    for (size_t i = 0; i < candidate.size(); ++i) {
        if (dbcs && names::is_lead_byte(static_cast<unsigned char>(candidate[i]))) {
            // The character's trail byte is no letter, whatever it looks like.
            if (candidate[i] != wanted[i]) return false;
            if (++i < candidate.size() && candidate[i] != wanted[i]) return false;
            continue;
        }
        if (upper_letter(candidate[i]) != wanted[i]) return false;
    }
    return true;
}

// What one listing of a host folder found for a name: whether the folder
// could be listed, and the entry that stands for the name.
struct FolderMatch {
    bool listed = false;
    std::optional<std::string> found;
};

// The entry of host folder `dir` that `name` stands for, else the one
// `cut` stands for, from one listing: for each the entry of that spelling,
// else the first in byte order equal to it without regard to ASCII case.
FolderMatch match_in_listing(const std::string& dir, std::string_view name, std::string_view cut, bool dbcs) {
    FolderMatch out;
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return out;
    out.listed = true;
    const std::string wanted = upper_copy(name, dbcs);
    const std::string wanted_cut = upper_copy(cut, dbcs);
    const bool two = cut != name;
    std::optional<std::string> alike, cut_exact, cut_alike;
    bool exact = false;
    alignas(struct dirent64) static char buffer[32 * 1024];
    for (;;) {
        const ssize_t got = getdents64(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // An error ends the listing as the end of the folder does.
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* item = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += item->d_reclen;
            const std::string_view candidate = item->d_name;
            if (candidate == "." || candidate == "..") continue;
            if (candidate == name) exact = true;
            else if (upper_equals(candidate, wanted, dbcs) && (!alike || candidate < *alike)) alike = std::string(candidate);
            if (!two) continue;
            if (candidate == cut) cut_exact = std::string(candidate);
            else if (upper_equals(candidate, wanted_cut, dbcs) && (!cut_alike || candidate < *cut_alike))
                cut_alike = std::string(candidate);
        }
    }
    close(fd);
    if (exact) out.found = std::string(name);
    else if (alike) out.found = std::move(alike);
    else if (cut_exact) out.found = std::move(cut_exact);
    else out.found = std::move(cut_alike);
    return out;
}

// A DOS path's components taken as they are spelled, made without looking
// at the disk (see spelled_host_path), and what DOS reads in its last one.
struct Spelled {
    std::string host;  // empty when only the mapping can follow the path
    // Where the last name begins in `host`, 0 when the path ends in no name
    // (no component, or "." after the last name).
    size_t last_at = 0;
    Component last{};
    bool names_directory = false;  // the path ends in a separator
};

Spelled spelled_from(std::string_view base, std::string_view rest) {
    Spelled out;
    std::string& host = out.host;
    host.reserve(base.size() + rest.size() + 2);
    host = base;
    size_t end = 0;  // where the last component ends in `rest`
    for (Span span = names::next_component(rest, 0); !span.empty(); span = names::next_component(rest, span.end)) {
        end = span.end;
        const Component read = names::read_component(rest.substr(span.begin, span.end - span.begin));
        if (read.form == Form::current) {
            out.last_at = 0;
            continue;
        }
        // ".." is worked out on the folders the mapping finds, which may be
        // spelled otherwise than here; an invalid name is the mapping's to
        // refuse.
        if (read.form != Form::name) return Spelled{};
        const std::string_view part = rest.substr(span.begin, read.size);
        if (names::device_named(part) != names::Device::none) return Spelled{};
        if (host.back() != '/') host += '/';
        out.last_at = host.size();
        out.last = read;
        host.append(part);
    }
    // Separators after the last component, or a path of separators alone.
    out.names_directory = end < rest.size();
    return out;
}

}  // namespace

std::optional<std::string> find_entry(const std::string& dir, std::string_view name, bool dbcs) {
    if (name.empty()) return std::nullopt;
    struct stat st;
    if (lstat(join_path(dir, name).c_str(), &st) == 0) return std::string(name);
    return match_in_listing(dir, name, name, dbcs).found;
}

namespace {
MappedPath map_components(const PathStart& start);
}  // namespace

std::string spelled_host_path(std::string_view dos_path) {
    if (dos_path.empty()) return std::string();
    PathStart start;
    start_of(dos_path, start);
    if (start.error != Error::none) return std::string();
    Spelled spelled = spelled_from(start.base, start.rest);
    if (spelled.names_directory && !spelled.host.empty() && spelled.host.back() != '/') spelled.host += '/';
    return std::move(spelled.host);
}

MappedPath map_dos_path(std::string_view dos_path) {
    MappedPath out;
    if (dos_path.empty()) {
        out.error = Error::file_not_found;
        return out;
    }
    PathStart start;
    start_of(dos_path, start);
    if (start.error != Error::none) {
        out.error = start.error;
        return out;
    }

    // The path as spelled, when the host has an entry there, is what the
    // components would find one by one, the exact spelling winning at each
    // step: one look. When only its last component is missing, one listing
    // of its folder finds that name in another case, or none.
    Spelled spelled = spelled_from(start.base, start.rest);
    if (!spelled.host.empty() && spelled.last_at > 0) {
        std::string& host = spelled.host;
        if (spelled.names_directory) host += '/';
        if (lstat(host.c_str(), &out.entry) == 0) {
            if (spelled.names_directory) host.pop_back();
            out.host = std::move(host);
            out.exists = true;
            out.looked_at = true;
            return out;
        }
        if (errno == ENOENT && !spelled.names_directory) {
            const std::string folder = host.substr(0, spelled.last_at == 1 ? 1 : spelled.last_at - 1);
            const std::string_view part(host.data() + spelled.last_at, host.size() - spelled.last_at);
            const std::string_view cut(spelled.last.cut, spelled.last.cut_size);
            FolderMatch match = match_in_listing(folder, part, cut, true);
            if (match.listed) {
                out.host = join_path(folder, match.found ? *match.found : cut);
                out.exists = match.found.has_value();
                return out;
            }
        }
    }

    return map_components(start);
}

MappedPath map_by_components(std::string_view dos_path) {
    if (dos_path.empty()) return MappedPath{{}, false, Error::file_not_found};
    PathStart start;
    start_of(dos_path, start);
    if (start.error != Error::none) return MappedPath{{}, false, start.error};
    return map_components(start);
}

namespace {

MappedPath map_components(const PathStart& start) {
    MappedPath out;
    std::string folder(start.base);
    if (!is_directory(folder)) {
        out.error = Error::path_not_found;
        return out;
    }
    const std::string_view rest = start.rest;
    const bool names_directory = names::ends_with_separator(rest);
    for (Span span = names::next_component(rest, 0); !span.empty(); span = names::next_component(rest, span.end)) {
        const bool last = names::next_component(rest, span.end).empty();
        const Component read = names::read_component(rest.substr(span.begin, span.end - span.begin));
        if (read.form == Form::current) continue;
        if (read.form == Form::invalid) {
            out.error = last && !names_directory ? Error::file_not_found : Error::path_not_found;
            out.invalid_name = true;
            return out;
        }
        if (read.form == Form::parent) {
            if (folder == start.floor) {
                out.error = Error::path_not_found;
                return out;
            }
            folder = parent_of(folder);
            continue;
        }
        const std::string_view part = rest.substr(span.begin, read.size);
        const names::Device device = names::device_named(part);
        if (device != names::Device::none) {
            // DOS opens the device in place of any entry of that name.
            if (!last || names_directory) {
                out.error = Error::path_not_found;
                return out;
            }
            out.host = std::move(folder);
            out.exists = true;
            out.device = device;
            return out;
        }
        // The host name as written, which may be longer than DOS could
        // see it, else the one DOS finds by the name cut to 8.3; a new
        // file gets the cut name, as DOS makes it.
        const std::string_view cut(read.cut, read.cut_size);
        std::optional<std::string> found;
        if (lstat(join_path(folder, part).c_str(), &out.entry) == 0) {
            found = std::string(part);
            out.looked_at = true;
        } else {
            found = match_in_listing(folder, part, cut, true).found;
        }
        if (!last || names_directory) {
            if (!found || !is_directory(join_path(folder, *found))) {
                out.error = Error::path_not_found;
                return out;
            }
            folder = join_path(folder, *found);
            out.looked_at = false;
            continue;
        }
        out.host = join_path(folder, found ? *found : cut);
        out.exists = found.has_value();
        return out;
    }
    out.host = std::move(folder);
    out.exists = true;
    return out;
}

}  // namespace

std::string host_to_dos_path(std::string_view host_path) {
    const std::string tidy = tidy_host_path(host_path);
    auto convert = [](const std::string& path, std::string* dos) {
        char best_letter = 0;
        size_t best_length = 0;
        const DriveValues values = drive_values();
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            DriveFolder* folder = drive_folder_of(letter, values[static_cast<size_t>(letter - 'A')]);
            if (folder == nullptr) continue;
            // A path that lies in the folder as spelled lies in no longer
            // physical form of it (one that went on through the folder
            // would lead round to itself), so only another path needs the
            // folder resolved.
            const std::string* candidate = &folder->root;
            if (!lies_in(path, *candidate)) {
                candidate = &real_root(*folder);
                if (!lies_in(path, *candidate)) continue;
            }
            const size_t length = *candidate == "/" ? 0 : candidate->size();
            if (best_letter == 0 || length > best_length) {
                best_letter = letter;
                best_length = length;
            }
        }
        if (best_letter == 0) return false;
        *dos = std::string(1, best_letter) + ":\\";
        std::string rest = path.substr(best_length);
        size_t start = rest.find_first_not_of('/');
        if (start != std::string::npos) rest = rest.substr(start);
        else rest.clear();
        for (char& c : rest) {
            if (c == '/') c = '\\';
        }
        *dos += rest;
        return true;
    };
    std::string dos;
    if (convert(tidy, &dos)) return dos;
    // The drive folder may be reached through a symbolic link on the way;
    // the folder holding the file is then compared physically, while the
    // file's own name (perhaps a link, like MENUGEN.EXE) stays as written.
    if (tidy != "/") {
        std::string folder = real_path(parent_of(tidy));
        if (!folder.empty()) {
            std::string physical = join_path(folder, tidy.substr(tidy.rfind('/') + 1));
            if (convert(physical, &dos)) return dos;
        }
    }
    return tidy;
}

std::string program_path(const char* argv0) {
    const std::string_view given = argv0 != nullptr ? std::string_view(argv0) : std::string_view();
    std::string path;
    if (given.find('/') != std::string_view::npos) {
        path = tidy_host_path(given);
    } else {
        std::vector<char> buffer(PATH_MAX);
        for (;;) {
            ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n < 0) return std::string(given);
            if (static_cast<size_t>(n) < buffer.size()) {
                path.assign(buffer.data(), static_cast<size_t>(n));
                break;
            }
            if (buffer.size() > (1u << 20)) return std::string(given);
            buffer.resize(buffer.size() * 2);
        }
    }
    std::string dos = host_to_dos_path(path);
    if (!dos.empty() && dos[0] != '/') return dos;
    // Outside every drive there is no DOS path to show, and a host path
    // would be read as one on the current drive. The program is shown as a
    // program found along PATH is named: by its name alone, as it was
    // started (a link keeps its own name). So its keyword file is the one
    // of that name in the current folder, and "@z" runs it along PATH.
    if (!given.empty() && given.back() != '/') return std::string(given.substr(given.rfind('/') + 1));
    return path.substr(path.rfind('/') + 1);
}

}  // namespace dos::host
