// How DOS paths land on the host, and how host paths look from DOS.
// Host-only header: the programs use dos.h; tests and the host entry use
// this one.
//
// Drive X: is the host folder named by the environment variable DOSDRIVE_X.
// Components are matched without regard to ASCII case (an exact match
// first, else the first case-insensitive match in byte order); '\' and '/'
// both separate. A component longer than 8.3 that the host does not hold
// as written stands for the name DOS cuts it to, and a new file gets that
// name. A DOS path resolves on the mapped drives only. The host
// contract in docs/host.md gives the whole mapping.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/names/dos_names.h"

namespace dos::host {

// Where a DOS path leads on the host.
struct MappedPath {
    // The host path of the entry; when the last component does not exist,
    // the host path it would be created at, spelled as written and cut to
    // 8.3 as DOS makes it (names::read_component).
    std::string host;
    // The last component was found (file or directory).
    bool exists = false;
    // none; path_not_found for a missing directory on the way or a ".."
    // above a drive's root; invalid_drive for a drive letter with no
    // DOSDRIVE_ mapping, and for a path without a drive when the current
    // folder lies in no drive (the file services report both as
    // path_not_found, as DOS does for a bad drive); file_not_found for an
    // empty path. A component that DOS cannot read as a name
    // (names::read_component) gives file_not_found when it is the last one,
    // path_not_found on the way.
    Error error = Error::none;
    // The error comes from such a component, not from a missing entry.
    bool invalid_name = false;
    // The last component names a device (names::device_named) in a folder
    // that exists: `host` is that folder and `exists` is set, whatever the
    // folder holds. A device's name on the way gives path_not_found.
    names::Device device = names::Device::none;
    // What lstat gave for the entry itself (a link not followed), when the
    // mapping looked at it so; otherwise `entry` says nothing.
    bool looked_at = false;
    struct stat entry {};
};

// A path whose host entry is there as spelled (spelled_host_path) is
// mapped with one look at it, and one whose last name alone is missing so
// with one listing of its folder; any other component by component.
MappedPath map_dos_path(std::string_view dos_path);

// The mapping component by component, each looked up in its folder, which
// is what map_dos_path gives by every way it takes.
MappedPath map_by_components(std::string_view dos_path);

// The host path of `dos_path` with every component taken as it is spelled,
// made without looking at the disk (getcwd aside). Whenever the host finds
// an entry there, map_dos_path finds the same one, because the exact
// spelling wins at every step; so a service tries this path first and maps
// the path component by component only when the host finds nothing here.
// A DOS path that ends in a separator keeps a trailing '/', so that the
// host wants a folder there as DOS does. Empty when the path has a bad
// drive, a ".." or a device's name, which only the mapping can follow.
std::string spelled_host_path(std::string_view dos_path);

// The host folder of drive `letter` (either case), made absolute and tidied,
// or empty when the drive is not mapped.
std::string drive_root(char letter);

// The drive the host's current folder lies in (the longest matching root),
// or 0 when it lies in none.
char current_drive();

// The DOS form of a host path: "C:\TOOLS\MENUGEN.EXE" when it lies inside
// drive C's folder (the longest matching root wins), components spelled as
// on disk; otherwise the host path itself, made absolute.
std::string host_to_dos_path(std::string_view host_path);

// Argument 0 as the programs get it: a path with '/' made absolute against
// the current folder without resolving symbolic links, a bare name replaced
// by /proc/self/exe, and then shown in DOS form when it lies in a drive.
// Outside every drive: the program's name alone, as it was started
// ("/usr/bin/menugen" is "menugen"), a program found along PATH.
std::string program_path(const char* argv0);

// The entry of host folder `dir` that `name` stands for: the name itself
// when it exists, else the first entry in byte order equal to it without
// regard to ASCII case. `dbcs` keeps the trail bytes of Shift-JIS
// characters out of the case folding.
std::optional<std::string> find_entry(const std::string& dir, std::string_view name,
                                      bool dbcs = true);

// The upper-case 8.3 name a host entry is shown by in a directory search,
// or nothing when the host name is no valid DOS name
// (names::dos_name_into).
std::optional<std::string> dos_name_of(std::string_view host_name);

// `dir` + '/' + `name`, without doubling the slash of the host root.
std::string join_path(const std::string& dir, std::string_view name);

// An absolute host path with ".", ".." and repeated slashes removed
// lexically (symbolic links are not looked at); a relative one is first
// put under the current folder.
std::string tidy_host_path(std::string_view path);

}  // namespace dos::host
