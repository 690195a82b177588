// The DOS services of dos.h on the in-memory world.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <set>

#include "platform/hints.h"
#include "platform/inmemory/inmemory.h"
#include "platform/names/dos_names.h"

namespace dos::inmemory {

namespace {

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
};

World& world() {
    static World w;
    return w;
}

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
Place place_of(const std::string& path) {
    Place out;
    std::string p = path;
    names::upper_case(p.data(), p.size());
    char drive = 'C';
    size_t at = 0;
    if (names::drive_length(p) == 2 && p[0] >= 'A' && p[0] <= 'Z') {
        drive = p[0];
        at = 2;
    }
    const names::Text rest = names::Text(p).from(at);
    const bool names_folder = names::ends_with_separator(rest);
    out.folder_wanted = names_folder;
    std::vector<std::string> parts;
    for (names::Span span = names::next_component(rest, 0); !span.empty();
         span = names::next_component(rest, span.end)) {
        const names::Component read = names::read_component(rest.part(span.begin, span.end));
        if (read.form == names::Form::current) continue;
        if (read.form == names::Form::invalid) {
            const bool last = names::next_component(rest, span.end).empty() && !names_folder;
            out.error = last ? Error::file_not_found : Error::path_not_found;
            out.invalid_name = true;
            return out;
        }
        if (read.form == names::Form::parent) {
            if (parts.empty()) {
                out.error = Error::path_not_found;
                return out;
            }
            parts.pop_back();
            continue;
        }
        const names::Text part(read.cut, read.cut_size);
        const names::Device device = names::device_named(part);
        if (device != names::Device::none) {
            if (!names::next_component(rest, span.end).empty() || names_folder) {
                out.error = Error::path_not_found;
                return out;
            }
            out.device = device;
            break;
        }
        parts.emplace_back(part.data, part.size);
    }
    out.key = std::string(1, drive) + ":\\";
    for (size_t i = 0; i < parts.size(); ++i) out.key += (i ? "\\" : "") + parts[i];
    return out;
}

// A drive exists once something was added on it; C: always does.
bool drive_exists(const std::string& key) { return world().folders.count(key.substr(0, 3)) != 0; }

// The last separator of a key is found by DOS's rules: a trail byte 5Ch is
// none.
std::string parent_of(const std::string& key) {
    const size_t start = names::name_start(key);
    if (start == 3) return key.substr(0, 3);
    return key.substr(0, start - 1);
}

std::string name_in(const std::string& key) { return key.substr(names::name_start(key)); }

bool is_root(const std::string& key) { return key.size() == 3; }

// Counts the call and tells whether the injected fault strikes it.
bool strikes(Kind kind, Fault* how = nullptr) {
    World& w = world();
    unsigned n = ++w.calls[static_cast<size_t>(kind)];
    if (w.fault_nth == 0 || w.fault_kind != kind || n != w.fault_nth) return false;
    w.struck = true;
    if (how) *how = w.fault;
    return true;
}

void add_folders_to(const std::string& key) {
    World& w = world();
    std::string folder = key;
    for (;;) {
        w.folders.insert(folder);
        if (is_root(folder)) break;
        folder = parent_of(folder);
    }
}

Result<Handle> give_handle(const std::string& key, Access access, names::Device device = names::Device::none) {
    World& w = world();
    for (size_t h = first_free_handle; h < handle_room; ++h) {
        if (!w.handles[h].in_use) {
            w.handles[h] = OpenFile{true, key, 0, access, device};
            return {static_cast<Handle>(h), Error::none};
        }
    }
    return {0, Error::too_many_open_files};
}

OpenFile* open_file_of(Handle handle) {
    World& w = world();
    if (handle < first_free_handle || handle >= handle_room || !w.handles[handle].in_use) return nullptr;
    return &w.handles[handle];
}

bool has_wildcard(const char* path) {
    for (const char* p = path; *p; ++p)
        if (*p == '*' || *p == '?') return true;
    return false;
}

void fill_dta(FindData& dta, const FindData& entry, uint32_t search, uint32_t next) {
    for (int i = 0; i < 4; ++i) dta.reserved[i] = static_cast<uint8_t>(search >> (8 * i));
    for (int i = 0; i < 4; ++i) dta.reserved[4 + i] = static_cast<uint8_t>(next >> (8 * i));
    dta.attribute = entry.attribute;
    dta.time = entry.time;
    dta.date = entry.date;
    dta.size = entry.size;
    for (size_t i = 0; i < sizeof dta.name; ++i) dta.name[i] = entry.name[i];
    dta.name[sizeof dta.name - 1] = '\0';
}

// A device opens in any folder there is.
Result<Handle> open_device(const Place& place, Access access) {
    if (!world().folders.count(place.key)) return {0, Error::path_not_found};
    return give_handle(place.key, access, place.device);
}

bool answers(names::Device device) {
    return device == names::Device::none || device == names::Device::null || device == names::Device::console;
}

uint32_t dta_word(const FindData& dta, int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | dta.reserved[at + i];
    return v;
}

}  // namespace

const char* kind_name(Kind kind) {
    static const char* const names[kind_count] = {"open",      "create",   "read",   "write", "find first",
                                                  "find next", "allocate", "delete", "rename"};
    return names[static_cast<size_t>(kind)];
}

void reset() {
    World& w = world();
    w.files.clear();
    w.folders.clear();
    w.folders.insert("C:\\");
    w.environment.clear();
    w.listing.reset();
    w.searches.clear();
    for (OpenFile& h : w.handles) h = OpenFile{false, {}, 0, Access::read, names::Device::none};
    for (std::string& c : w.console) c.clear();
    w.started.clear();
    w.calls.fill(0);
    w.fault_nth = 0;
    w.struck = false;
}

void add_file(const std::string& path, const std::string& bytes, FileStamp stamp) {
    const Place place = place_of(path);
    if (place.error != Error::none || place.device != names::Device::none || is_root(place.key)) return;
    add_folders_to(parent_of(place.key));
    world().files[place.key] = File{bytes, stamp, false};
}

void add_folder(const std::string& path) {
    const Place place = place_of(path);
    if (place.error == Error::none) add_folders_to(place.key);
}

namespace {

// The file a path names, or null.
File* file_at(const std::string& path) {
    const Place place = place_of(path);
    if (place.error != Error::none || place.device != names::Device::none) return nullptr;
    auto it = world().files.find(place.key);
    return it == world().files.end() ? nullptr : &it->second;
}

}  // namespace

void set_environment(const std::string& name, const std::string& value) { world().environment[name] = value; }

std::optional<std::string> file(const std::string& path) {
    const File* f = file_at(path);
    if (!f) return std::nullopt;
    return f->bytes;
}

std::optional<FileStamp> stamp_of(const std::string& path) {
    const File* f = file_at(path);
    if (!f) return std::nullopt;
    return f->stamp;
}

bool write_lost(const std::string& path) {
    const File* f = file_at(path);
    return f && f->write_lost;
}

void set_listing(std::optional<std::vector<FindData>> entries) { world().listing = std::move(entries); }

const std::string& console_output(Handle handle) { return world().console[handle == stderr_handle ? 2 : 1]; }

const std::vector<std::string>& started() { return world().started; }

void inject(Kind kind, Fault fault, unsigned nth) {
    World& w = world();
    w.fault_kind = kind;
    w.fault = fault;
    w.fault_nth = nth;
    w.struck = false;
}

unsigned calls(Kind kind) { return world().calls[static_cast<size_t>(kind)]; }

bool fault_struck() { return world().struck; }

size_t blocks_held() { return world().blocks.size(); }

int run(int (*entry)(int, char**), const std::vector<std::string>& arguments) {
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    return entry(static_cast<int>(copies.size()), argv.data());
}

}  // namespace dos::inmemory

namespace dos {

using namespace inmemory;

Result<Handle> create_file(const char* path) {
    if (strikes(Kind::create)) return {0, Error::access_denied};
    if (!path || !*path || has_wildcard(path)) return {0, Error::path_not_found};
    const Place place = place_of(path);
    if (place.error != Error::none) return {0, place.error};
    // A drive that does not exist is "path not found" to the file services.
    if (!drive_exists(place.key)) return {0, Error::path_not_found};
    const std::string& key = place.key;
    World& w = world();
    if (place.device != names::Device::none) return open_device(place, Access::read_write);
    if (w.folders.count(key)) return {0, Error::access_denied};
    if (place.folder_wanted || !w.folders.count(parent_of(key))) return {0, Error::path_not_found};
    File& f = w.files[key];
    f.bytes.clear();
    f.write_lost = false;
    f.stamp = FileStamp{0, 0x21};
    return give_handle(key, Access::read_write);
}

Result<Handle> open_file(const char* path, Access access) {
    if (strikes(Kind::open)) return {0, Error::access_denied};
    if (!path || !*path) return {0, Error::file_not_found};
    if (has_wildcard(path)) return {0, Error::path_not_found};
    const Place place = place_of(path);
    if (place.error != Error::none) return {0, place.error};
    // A drive that does not exist is "path not found" to the file services.
    if (!drive_exists(place.key)) return {0, Error::path_not_found};
    const std::string& key = place.key;
    World& w = world();
    if (place.device != names::Device::none) return open_device(place, access);
    if (w.folders.count(key)) return {0, Error::access_denied};
    if (place.folder_wanted || !w.folders.count(parent_of(key))) return {0, Error::path_not_found};
    if (!w.files.count(key)) return {0, Error::file_not_found};
    return give_handle(key, access);
}

Status close_file(Handle handle) {
    if (handle <= stderr_handle) return {Error::none};
    OpenFile* f = open_file_of(handle);
    if (!f) return {Error::invalid_handle};
    f->in_use = false;
    return {Error::none};
}

Result<uint16_t> read_file(Handle handle, void* buffer, uint16_t count) {
    Fault how = Fault::fail;
    bool struck = strikes(Kind::read, &how);
    if (struck && how == Fault::fail) return {0, Error::access_denied};
    if (handle == stdin_handle) return {0, Error::none};
    OpenFile* f = open_file_of(handle);
    if (!f) return {0, Error::invalid_handle};
    if (!answers(f->device)) return {0, Error::not_ready};
    if (f->access == Access::write) return {0, Error::access_denied};
    if (f->device != names::Device::none) return {0, Error::none};
    const std::string& bytes = world().files[f->key].bytes;
    size_t left = f->position < bytes.size() ? bytes.size() - f->position : 0;
    size_t n = left < count ? left : count;
    if (struck) n /= 2;
    for (size_t i = 0; i < n; ++i) static_cast<char*>(buffer)[i] = bytes[f->position + i];
    f->position += static_cast<uint32_t>(n);
    return {static_cast<uint16_t>(n), Error::none};
}

Result<uint16_t> write_file(Handle handle, const void* buffer, uint16_t count) {
    Fault how = Fault::fail;
    bool struck = strikes(Kind::write, &how);
    World& w = world();
    const char* data = static_cast<const char*>(buffer);
    uint16_t n = struck ? static_cast<uint16_t>(count / 2) : count;
    if (handle == stdout_handle || handle == stderr_handle) {
        if (struck && how == Fault::fail) return {0, Error::access_denied};
        w.console[handle].append(data, n);
        return {n, Error::none};
    }
    OpenFile* f = open_file_of(handle);
    if (!f) return {0, Error::invalid_handle};
    if (f->access == Access::read) return {0, Error::access_denied};
    if (!answers(f->device) && count > 0) return {0, Error::not_ready};
    if (f->device != names::Device::none) {
        if (struck && how == Fault::fail) return {0, Error::access_denied};
        if (f->device == names::Device::console) w.console[stdout_handle].append(data, n);
        return {n, Error::none};
    }
    File& file = w.files[f->key];
    if (struck) file.write_lost = true;
    if (struck && how == Fault::fail) return {0, Error::access_denied};
    if (count == 0) {
        file.bytes.resize(f->position);
        return {0, Error::none};
    }
    if (file.bytes.size() < f->position + n) file.bytes.resize(f->position + n);
    for (uint16_t i = 0; i < n; ++i) file.bytes[f->position + i] = data[i];
    f->position += n;
    return {n, Error::none};
}

Result<FileStamp> get_file_stamp(Handle handle) {
    OpenFile* f = open_file_of(handle);
    if (!f) return {FileStamp{0, 0}, Error::invalid_handle};
    if (f->device != names::Device::none) return {FileStamp{0, 0}, Error::none};
    return {world().files[f->key].stamp, Error::none};
}

Status set_file_stamp(Handle handle, FileStamp stamp) {
    OpenFile* f = open_file_of(handle);
    if (!f) return {Error::invalid_handle};
    if (f->device == names::Device::none) world().files[f->key].stamp = stamp;
    return {Error::none};
}

namespace {

// The key of the existing file a path names, for a service that changes
// it, or the error DOS gives.
Result<std::string> existing_file(const char* path) {
    if (!path || !*path) return {{}, Error::file_not_found};
    if (has_wildcard(path)) return {{}, Error::path_not_found};
    const Place place = place_of(path);
    if (place.error != Error::none) return {{}, place.error};
    if (!drive_exists(place.key)) return {{}, Error::path_not_found};
    World& w = world();
    // A device has no directory entry to delete or rename.
    if (place.device != names::Device::none) return {{}, Error::file_not_found};
    if (w.folders.count(place.key)) return {{}, Error::access_denied};
    if (place.folder_wanted || !w.folders.count(parent_of(place.key))) return {{}, Error::path_not_found};
    if (!w.files.count(place.key)) return {{}, Error::file_not_found};
    return {place.key, Error::none};
}

// A file that is open keeps its bytes under its old key; DOS programs
// close a file before they delete or rename it, and so do the cores.
bool is_open(const std::string& key) {
    for (const OpenFile& h : world().handles)
        if (h.in_use && h.key == key) return true;
    return false;
}

}  // namespace

Status delete_file(const char* path) {
    if (strikes(Kind::remove)) return {Error::access_denied};
    Result<std::string> file = existing_file(path);
    if (!file.ok()) return {file.error};
    if (is_open(file.value)) return {Error::access_denied};
    world().files.erase(file.value);
    return {Error::none};
}

Status rename_file(const char* from, const char* to) {
    if (strikes(Kind::rename)) return {Error::access_denied};
    Result<std::string> file = existing_file(from);
    if (!file.ok()) return {file.error};
    if (!to || !*to) return {Error::file_not_found};
    if (has_wildcard(to)) return {Error::path_not_found};
    const Place target = place_of(to);
    if (target.error != Error::none) return {target.error};
    if (target.key[0] != file.value[0]) return {Error::not_same_device};
    World& w = world();
    if (target.folder_wanted || !w.folders.count(parent_of(target.key))) return {Error::path_not_found};
    // 56h never replaces: the new name must be free, and a device's is not.
    if (target.device != names::Device::none || w.folders.count(target.key) || w.files.count(target.key))
        return {Error::access_denied};
    if (is_open(file.value)) return {Error::access_denied};
    auto moving = w.files.extract(file.value);
    moving.key() = target.key;
    w.files.insert(std::move(moving));
    return {Error::none};
}

Result<uint16_t> get_file_attributes(const char* path) {
    if (!path || !*path || has_wildcard(path)) return {0, Error::file_not_found};
    // A missing folder on the way is "file not found" here, as in DOSBox;
    // a name DOS cannot read gives its own error.
    const Place place = place_of(path);
    if (place.invalid_name) return {0, place.error};
    if (place.error != Error::none) return {0, Error::file_not_found};
    if (!drive_exists(place.key)) return {0, Error::path_not_found};
    // A device has no directory entry.
    if (place.device != names::Device::none) return {0, Error::file_not_found};
    World& w = world();
    if (w.folders.count(place.key)) return {attr_directory, Error::none};
    if (w.files.count(place.key) && !place.folder_wanted) return {attr_archive, Error::none};
    return {0, Error::file_not_found};
}

// Every field is filled whatever the caller asks for, as DOS fills them.
Status find_first(const char* pattern, uint16_t attributes, FindData& dta, FindFields) {
    return find_first(pattern, attributes, dta);
}

// Files only with mask 0; with 10h the folders as well, "." and ".."
// included, before the files, as the host lists them.
Status find_first(const char* pattern, uint16_t attributes, FindData& dta) {
    if (strikes(Kind::find_first)) return {Error::access_denied};
    World& w = world();
    std::vector<FindData> found;
    if (w.listing) {
        found = *w.listing;
    } else {
        const std::string p = pattern ? pattern : "";
        const size_t start = names::name_start(p);
        std::string folder_path = p.substr(0, start);
        if (folder_path.size() == 2 && folder_path[1] == ':') folder_path += "\\";
        const Place folder = place_of(folder_path);
        if (folder.error != Error::none || !w.folders.count(folder.key)) return {Error::path_not_found};
        // A last component DOS cannot read as a name: "file not found".
        const std::string last = p.substr(start);
        if (names::read_component(last).form == names::Form::invalid) return {Error::file_not_found};
        // A device's name finds the device alone, as a DOS kernel shows it.
        if (names::device_named(last) != names::Device::none && last.find_first_of("*?") == std::string::npos) {
            FindData d{};
            d.attribute = attr_device;
            const size_t base = std::min(last.find('.'), last.size());
            for (size_t i = 0; i < base; ++i) d.name[i] = last[i];
            names::upper_case(d.name, base);
            found.push_back(d);
        }
        const names::NameTemplate want = names::pattern_template(last);
        auto take = [&](const std::string& name, uint8_t attribute, const File* f) {
            char shown[13] = {};
            if (name != "." && name != ".." && names::dos_name_into(name, shown) == 0) return;
            if (!names::template_matches(want, names::name_template(name))) return;
            FindData d{};
            d.attribute = attribute;
            if (f) {
                d.date = f->stamp.date;
                d.time = f->stamp.time;
                d.size = static_cast<uint32_t>(f->bytes.size());
            }
            for (size_t i = 0; i < name.size() && i < 12; ++i) d.name[i] = name[i];
            found.push_back(d);
        };
        if (attributes & attr_directory) {
            take(".", attr_directory, nullptr);
            take("..", attr_directory, nullptr);
            for (const std::string& key : w.folders)
                if (!is_root(key) && parent_of(key) == folder.key) take(name_in(key), attr_directory, nullptr);
        }
        for (const auto& [key, f] : w.files)
            if (parent_of(key) == folder.key) take(name_in(key), attr_archive, &f);
    }
    if (found.empty()) return {Error::no_more_files};
    w.searches.push_back(found);
    fill_dta(dta, found[0], static_cast<uint32_t>(w.searches.size() - 1), 1);
    return {Error::none};
}

Status find_next(FindData& dta) {
    if (strikes(Kind::find_next)) return {Error::access_denied};
    World& w = world();
    uint32_t search = dta_word(dta, 0);
    uint32_t next = dta_word(dta, 4);
    if (search >= w.searches.size() || next >= w.searches[search].size()) return {Error::no_more_files};
    fill_dta(dta, w.searches[search][next], search, next + 1);
    return {Error::none};
}

Result<uint16_t> get_environment(const char* name, char* buffer, uint16_t room) {
    buffer[0] = '\0';
    auto it = world().environment.find(name);
    if (it == world().environment.end()) return {0, Error::file_not_found};
    const std::string& v = it->second;
    size_t n = v.size() < room ? v.size() : room;
    for (size_t i = 0; i < n; ++i) buffer[i] = v[i];
    buffer[n] = '\0';
    return {static_cast<uint16_t>(v.size()), Error::none};
}

void* allocate_memory(uint16_t bytes) {
    if (strikes(Kind::allocate)) return nullptr;
    void* block = malloc(bytes ? bytes : 1);
    if (block) world().blocks.insert(block);
    return block;
}

void free_memory(void* block) {
    if (!block) return;
    world().blocks.erase(block);
    free(block);
}

// The start is written down when it is asked for: nothing comes after it
// in a run.
void start_program_at_exit(const char* name, const char* const* arguments) {
    std::string line = name;
    for (const char* const* a = arguments + 1; *a; ++a) line += std::string(" ") + *a;
    world().started.push_back(line);
}

void run_command_line_at_exit(const char* command_line) {
    world().started.push_back(std::string("/c ") + command_line);
}

// The hints that a host terminal shows have no one to go to here; a run in memory stays as a DOS run is.
void note_unset_keywords(const char* keywords) { (void)keywords; }
void note_forum_log(const char* path, const Handle* log) {
    (void)path;
    (void)log;
}

}  // namespace dos
