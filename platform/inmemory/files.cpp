// The file services of dos.h on the in-memory world: creating, opening,
// reading and writing, stamps, deleting, renaming and attributes; and the
// replacement of platform/replacing.h.
#include "platform/inmemory/world.h"
#include "platform/replacing.h"

namespace dos {

using namespace inmemory;

namespace {

// A device opens in any folder there is.
Result<Handle> open_device(const Place& place, Access access) {
    if (!world().folders.count(place.key)) return {0, Error::path_not_found};
    return give_handle(place.key, access, place.device);
}

bool answers(names::Device device) {
    return device == names::Device::none || device == names::Device::null || device == names::Device::console;
}

}  // namespace

namespace {

// 3Ch, which empties a file that is there, and with `only_new` 5Bh, which
// leaves it and fails.
Result<Handle> create(const char* path, bool only_new) {
    if (!powered()) return {0, Error::not_ready};
    if (strikes(Kind::create)) return {0, Error::access_denied};
    if (!path || !*path) return {0, Error::path_not_found};
    if (Error refused = names::new_name_error(path); refused != Error::none) return {0, refused};
    const Place place = place_of(path);
    if (place.error != Error::none) return {0, place.error};
    // A drive that does not exist is "path not found" to the file services.
    if (!drive_exists(place.key)) return {0, Error::path_not_found};
    const std::string& key = place.key;
    World& w = world();
    if (place.device != names::Device::none) return open_device(place, Access::read_write);
    if (w.folders.count(key)) return {0, only_new ? Error::file_exists : Error::access_denied};
    if (place.folder_wanted || !w.folders.count(parent_of(key))) return {0, Error::path_not_found};
    if (only_new && w.files.count(key)) return {0, Error::file_exists};
    w.files[key] = File{{}, FileStamp{0, 0x21}, false};
    return give_handle(key, Access::read_write);
}

}  // namespace

Result<Handle> create_file(const char* path) { return create(path, false); }

Result<Handle> create_new_file(const char* path) { return create(path, true); }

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
    if (!powered()) return {0, Error::not_ready};
    File& file = w.files[f->key];
    if (struck || (w.disk_full && count > 0)) file.write_lost = true;
    if (struck && how == Fault::fail) return {0, Error::access_denied};
    if (w.disk_full) n = 0;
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
    if (!powered()) return {Error::not_ready};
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
    if (!powered()) return {Error::not_ready};
    if (strikes(Kind::remove)) return {Error::access_denied};
    Result<std::string> file = existing_file(path);
    if (!file.ok()) return {file.error};
    if (is_open(file.value)) return {Error::access_denied};
    world().files.erase(file.value);
    return {Error::none};
}

namespace {

// 56h, which never replaces a name that is taken, and with `replacing` the
// host's one-step replacement, which replaces a file of that name.
Status move(const char* from, const char* to, bool replacing) {
    if (!powered()) return {Error::not_ready};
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
    // A device's name and a folder's are taken for both; a file's, for 56h.
    if (target.device != names::Device::none || w.folders.count(target.key) ||
        (!replacing && w.files.count(target.key)))
        return {Error::access_denied};
    if (is_open(file.value) || is_open(target.key)) return {Error::access_denied};
    if (target.key == file.value) return {Error::none};
    w.files.erase(target.key);
    auto moving = w.files.extract(file.value);
    moving.key() = target.key;
    w.files.insert(std::move(moving));
    return {Error::none};
}

}  // namespace

Status rename_file(const char* from, const char* to) { return move(from, to, false); }

// One process at a time: a turn holds nothing.
FolderTurn take_folder_turn(const char*) { return FolderTurn{-1}; }

void end_folder_turn(FolderTurn) {}

// As DOS by default; in one step, as the host, once set_one_step_replace
// asks for it. A fault of the renames strikes it too.
Status replace_file(const char* from, const char* to) {
    if (!world().one_step_replace) return {Error::invalid_function};
    return move(from, to, true);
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

}  // namespace dos
