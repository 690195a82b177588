// The in-memory world that the backend's services share: its files,
// folders, handles, console and counts, and how a DOS path leads into it.
// Internal to platform/inmemory; host-only.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/inmemory/inmemory.h"
#include "platform/names/dos_names.h"

namespace dos::inmemory {

struct File {
    std::string bytes;
    FileStamp stamp;
    bool write_lost;
};

struct OpenFile {
    bool in_use;
    std::string key;
    uint32_t position;
    Access access;
    // NUL discards and reads empty, CON writes to the console and reads
    // empty as handle 0 does, and the devices with nothing behind them
    // answer "not ready", as the host backend has them.
    names::Device device;
};

constexpr size_t handle_room = 20;
constexpr Handle first_free_handle = 5;

struct World {
    std::map<std::string, File> files;  // keys as place_of() makes them
    std::set<std::string> folders;
    std::map<std::string, std::string> environment;
    std::optional<std::vector<FindData>> listing;
    std::vector<std::vector<FindData>> searches;
    std::array<OpenFile, handle_room> handles;
    std::string console[3];
    std::vector<std::string> started;
    std::set<void*> blocks;
    std::array<unsigned, kind_count> calls;
    Kind fault_kind;
    Fault fault;
    unsigned fault_nth;
    bool struck;
    bool one_step_replace;
    bool disk_full;
    // The power cut: once `changes` has passed `changes_kept`, nothing
    // more reaches the disk.
    unsigned changes;
    unsigned changes_kept;
    bool power_cut;
};

// The one world of the process.
World& world();

// Where a path leads in the world: its key, "X:\A\B" upper-cased with the
// root as "X:\", or the error DOS gives for it. The components are read by
// DOS's rules (platform/names), as the host backend reads them.
struct Place {
    std::string key;
    // none; path_not_found for ".." above the root or a component DOS
    // cannot read as a name on the way; file_not_found for such a
    // component at the end.
    Error error = Error::none;
    bool invalid_name = false;
    // The path ends in a separator: only a folder will do.
    bool folder_wanted = false;
    // The last component names a device; `key` is then its folder's.
    names::Device device = names::Device::none;
};

// The current folder is the root of C:, so a path without a drive or a
// leading backslash starts there too.
Place place_of(const std::string& path);

// A drive exists once something was added on it; C: always does.
bool drive_exists(const std::string& key);

// The key's folder, its last separator found by DOS's rules: a trail byte
// 5Ch is none.
std::string parent_of(const std::string& key);
std::string name_in(const std::string& key);
bool is_root(const std::string& key);

// Counts the call and tells whether the injected fault strikes it, and how.
bool strikes(Kind kind, Fault* how = nullptr);

// Counts a call that would change the disk; false once the power is cut
// before it, when it must change nothing.
bool powered();

// The key and every folder above it.
void add_folders_to(const std::string& key);

// A free handle on `key`, or too many open files.
Result<Handle> give_handle(const std::string& key, Access access, names::Device device = names::Device::none);

// The open file behind a handle of the files' range, or null.
OpenFile* open_file_of(Handle handle);

bool has_wildcard(const char* path);

}  // namespace dos::inmemory
