// The in-memory world itself (world.h) and what tests and fuzz targets do
// with it (inmemory.h).
#include "platform/inmemory/world.h"

namespace dos::inmemory {

// Built on the first call, with its plain counters and flags zero as static storage. The root of
// C: is not put in by construction but by reset().
World& world() {
    static World w;
    return w;
}

// Reduces different spellings to one key: "c:\a\.\b\..\c.txt" is upper-cased, "." is skipped, ".."
// removes B, and the key is "C:\A\C.TXT". It never looks at the world, so a good key does not mean
// that the file or folder exists.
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
            // A component with two dots shows the difference: "A.B.C" at the end gives
            // file_not_found, while "A.B.C\X" and "A.B.C\" give path_not_found.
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
        // From here on the name is the cut one, so "LONGFILENAME.TEXT" and "LONGFILE.TEX" lead to
        // the same key.
        const names::Text part(read.cut, read.cut_size);
        const names::Device device = names::device_named(part);
        if (device != names::Device::none) {
            // A device must end the path: "NUL\X" and "NUL\" fail here, while "C:\A\NUL" goes on
            // with the device set and "C:\A" as its key.
            if (!names::next_component(rest, span.end).empty() || names_folder) {
                out.error = Error::path_not_found;
                return out;
            }
            out.device = device;
            break;
        }
        parts.emplace_back(part.data, part.size);
    }
    // With no parts left the key is just "X:\", three characters long, which is_root(),
    // parent_of() and drive_exists() rely on.
    out.key = std::string(1, drive) + ":\\";
    for (size_t i = 0; i < parts.size(); ++i) out.key += (i ? "\\" : "") + parts[i];
    return out;
}

// add_folders_to() always climbs to the root, so looking up the root alone is enough.
bool drive_exists(const std::string& key) { return world().folders.count(key.substr(0, 3)) != 0; }

std::string parent_of(const std::string& key) {
    const size_t start = names::name_start(key);
    // A name directly under the root keeps the backslash: "C:\A" gives "C:\", but "C:\A\B" gives
    // "C:\A". The root is its own parent, so a loop going upwards must test is_root() to end.
    if (start == 3) return key.substr(0, 3);
    return key.substr(0, start - 1);
}

std::string name_in(const std::string& key) { return key.substr(names::name_start(key)); }

bool is_root(const std::string& key) { return key.size() == 3; }

bool strikes(Kind kind, Fault* how) {
    World& w = world();
    // Counted before the test and whether or not a fault is set, so the first call is number 1 and
    // a fault_nth of 0 can mean no fault.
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

Result<Handle> give_handle(const std::string& key, Access access, names::Device device) {
    World& w = world();
    // Takes the lowest free slot. Handles 5 to 19 are given out, so a sixteenth file open at once
    // is refused.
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

bool powered() {
    World& w = world();
    // Refused changes are counted too. With changes_kept at 2, the first two calls return true and
    // the third and later ones false until power is restored.
    ++w.changes;
    return !w.power_cut || w.changes <= w.changes_kept;
}

bool has_wildcard(const char* path) {
    for (const char* p = path; *p; ++p)
        if (*p == '*' || *p == '?') return true;
    return false;
}

const char* kind_name(Kind kind) {
    // Indexed by the value of Kind, so the order here must follow the enumeration.
    static const char* const names[kind_count] = {"open",      "create",   "read",   "write", "find first",
                                                  "find next", "allocate", "delete", "rename"};
    return names[static_cast<size_t>(kind)];
}

// Leaves `blocks` as it is, so blocks_held() carries over. fault_kind, fault and changes_kept also
// keep old values, which have no effect while fault_nth is 0 and power_cut is false.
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
    w.one_step_replace = false;
    w.disk_full = false;
    w.changes = 0;
    w.power_cut = false;
}

void set_one_step_replace(bool on) { world().one_step_replace = on; }

void set_disk_full(bool full) { world().disk_full = full; }

void cut_power_after(unsigned changes) {
    World& w = world();
    // Restarts the count, so `changes` is measured from this call and not from the last reset().
    w.changes = 0;
    w.changes_kept = changes;
    w.power_cut = true;
}

void restore_power() { world().power_cut = false; }

unsigned changes_made() { return world().changes; }

// Goes past strikes() and powered(), so preparing files neither uses up a fault's count nor fails
// after a power cut. A path that is bad, a device or a root is silently ignored; an existing file
// is replaced and its write_lost cleared.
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
    // Folders are kept in a separate set, so a folder's path gives null here.
    auto it = world().files.find(place.key);
    return it == world().files.end() ? nullptr : &it->second;
}

}  // namespace

void set_environment(const std::string& name, const std::string& value) { world().environment[name] = value; }

// Returns a copy; an empty file gives an empty string, a missing one nullopt.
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

// `nth` counts from the last reset(), since the calls already made are kept: after two opens, an
// nth of 3 strikes the next one.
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
    // The entry point takes writable strings, so it gets copies. They must not be resized once
    // argv points into them; argc leaves out the closing null.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    return entry(static_cast<int>(copies.size()), argv.data());
}

}  // namespace dos::inmemory
