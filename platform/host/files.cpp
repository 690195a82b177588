// The handle services (3Ch-40h, 5700h/5701h, 4300h) on host files.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/host/host_console.h"
#include "platform/host/host_files.h"
#include "platform/host/host_hints.h"
#include "platform/host/host_paths.h"
#include "platform/names/dos_names.h"
#include "platform/replacing.h"

namespace dos {

namespace {

// A DOS process has a job file table of 20 handles; keeping the same room
// makes a handle leak show on the host as it would on DOS. Handles 0-2 are
// the host's standard streams; 3 and 4 (AUX, PRN) have no host device, so
// the first handle a program gets is 5, as under DOSBox.
constexpr size_t handle_room = 20;
constexpr Handle first_free_handle = 5;

std::array<int, handle_room> make_table() {
    std::array<int, handle_room> table{};
    table.fill(-1);
    table[0] = 0;
    table[1] = 1;
    table[2] = 2;
    return table;
}

std::array<int, handle_room> descriptors = make_table();

// The modification time the open found, until the handle writes or sets a
// stamp: an up-to-date test opens a file only to read its stamp, and needs
// no second look at it.
struct OpenedTime {
    time_t when;
    bool known;
};
std::array<OpenedTime, handle_room> opened_times{};

// The device a handle stands for; none for a file and the standard
// streams. NUL is the host's /dev/null; CON reads the host's standard input
// and writes its standard output; the serial ports, the printers and the
// clock have no host device, so their handles answer every read and write
// with "not ready", as a DOS kernel does for a device that is not there.
std::array<names::Device, handle_room> devices{};

bool has_wildcard(const char* path) { return std::strpbrk(path, "*?") != nullptr; }

Error error_from_errno(int code) {
    switch (code) {
        case ENOENT: return Error::file_not_found;
        case ENOTDIR: return Error::path_not_found;
        case EMFILE: case ENFILE: return Error::too_many_open_files;
        case EBADF: return Error::invalid_handle;
        default: return Error::access_denied;
    }
}

// The bad-drive case of the mapping reaches the programs as "path not
// found", as DOS's handle calls report a drive that does not exist.
Error file_error(Error mapping) {
    return mapping == Error::invalid_drive ? Error::path_not_found : mapping;
}

int free_slot() {
    for (size_t h = first_free_handle; h < handle_room; ++h) {
        if (descriptors[h] < 0) return static_cast<int>(h);
    }
    return -1;
}

// Opens `host` for a handle. FIFOs are opened without blocking so that an
// open never hangs. Gives -1 and errno when the host refuses.
int open_descriptor(const std::string& host, int flags) {
    return ::open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
}

// Gives an open descriptor a handle; only files and character devices are
// kept. A regular file ignores O_NONBLOCK, so only a device has it cleared
// again.
Result<Handle> take_descriptor(int fd) {
    int slot = free_slot();
    struct stat st;
    if (slot < 0 || fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        ::close(fd);
        return {0, slot < 0 ? Error::too_many_open_files : Error::access_denied};
    }
    if (S_ISCHR(st.st_mode)) {
        int status = fcntl(fd, F_GETFL);
        if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    descriptors[static_cast<size_t>(slot)] = fd;
    opened_times[static_cast<size_t>(slot)] = OpenedTime{st.st_mtime, true};
    return {static_cast<Handle>(slot), Error::none};
}

// Gives a handle to a file this process has just made with O_EXCL, which
// is a new regular file whatever the name: nothing to look at.
Result<Handle> take_new_file(int fd) {
    int slot = free_slot();
    if (slot < 0) {
        ::close(fd);
        return {0, Error::too_many_open_files};
    }
    descriptors[static_cast<size_t>(slot)] = fd;
    opened_times[static_cast<size_t>(slot)].known = false;
    return {static_cast<Handle>(slot), Error::none};
}

// Opens `host` with `flags` and gives it a handle.
Result<Handle> open_host(const std::string& host, int flags) {
    if (free_slot() < 0) return {0, Error::too_many_open_files};
    int fd = open_descriptor(host, flags);
    if (fd < 0) return {0, error_from_errno(errno)};
    return take_descriptor(fd);
}

// A handle for a device: a descriptor of /dev/null (CON's own for
// writing), so that the handle is open like any other.
Result<Handle> open_device(names::Device device, int flags) {
    int slot = free_slot();
    if (slot < 0) return {0, Error::too_many_open_files};
    int fd = device == names::Device::console ? fcntl(1, F_DUPFD_CLOEXEC, 0)
                                               : ::open("/dev/null", flags | O_CLOEXEC);
    if (fd < 0) return {0, error_from_errno(errno)};
    descriptors[static_cast<size_t>(slot)] = fd;
    opened_times[static_cast<size_t>(slot)].known = false;
    devices[static_cast<size_t>(slot)] = device;
    return {static_cast<Handle>(slot), Error::none};
}

bool answers(names::Device device) {
    return device == names::Device::none || device == names::Device::null || device == names::Device::console;
}

bool is_directory(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry a mapping found is a folder, or a link that leads to one; what
// the mapping saw of the entry itself spares a look when it is neither.
bool is_directory(const host::MappedPath& mapped) {
    if (mapped.looked_at && !S_ISLNK(mapped.entry.st_mode)) return S_ISDIR(mapped.entry.st_mode);
    return is_directory(mapped.host);
}

host::ConsoleConverter& console_for(int fd) {
    static host::ConsoleConverter out;
    static host::ConsoleConverter err;
    return fd == 1 ? out : err;
}

// Writes all of `data`; gives back how much went out before an error.
size_t write_all(int fd, const char* data, size_t count, int* failure) {
    size_t done = 0;
    *failure = 0;
    while (done < count) {
        ssize_t n = ::write(fd, data + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            *failure = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace

namespace host {

int descriptor_of(Handle handle) { return handle < handle_room ? descriptors[handle] : -1; }

FileStamp stamp_from_time(time_t when) {
    struct tm local;
    if (localtime_r(&when, &local) == nullptr) return FileStamp{0, (1 << 5) | 1};
    const int year = local.tm_year + 1900 - 1980;
    FileStamp stamp;
    stamp.date = static_cast<uint16_t>(((year & 0x7F) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    stamp.time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return stamp;
}

time_t time_from_stamp(FileStamp stamp) {
    struct tm local {};
    local.tm_year = (stamp.date >> 9) + 80;
    local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
    local.tm_mday = stamp.date & 0x1F;
    local.tm_hour = stamp.time >> 11;
    local.tm_min = (stamp.time >> 5) & 0x3F;
    local.tm_sec = (stamp.time & 0x1F) * 2;
    local.tm_isdst = -1;
    return mktime(&local);
}

}  // namespace host

Result<Handle> create_file(const char* path) {
    ++host::service_calls().create_file;
    if (path == nullptr || *path == '\0') return {0, Error::path_not_found};
    if (Error refused = names::new_name_error(path); refused != Error::none) return {0, refused};
    // The name as spelled, when the host has it already, is the file DOS
    // would reuse; only a new name or another spelling needs the mapping,
    // which looks for the name in another case.
    const std::string spelled = host::spelled_host_path(path);
    if (!spelled.empty() && free_slot() >= 0) {
        int fd = open_descriptor(spelled, O_RDWR | O_TRUNC);
        if (fd >= 0) return take_descriptor(fd);
    }
    host::MappedPath mapped = host::map_for_service(path);
    if (mapped.error != Error::none) return {0, file_error(mapped.error)};
    if (mapped.device != names::Device::none) return open_device(mapped.device, O_RDWR);
    // An existing name in another case is reused; a new file gets the name
    // as written.
    if (mapped.exists && is_directory(mapped)) return {0, Error::access_denied};
    return open_host(mapped.host, O_RDWR | O_CREAT | O_TRUNC);
}

Result<Handle> create_new_file(const char* path) {
    ++host::service_calls().create_file;
    if (path == nullptr || *path == '\0') return {0, Error::path_not_found};
    if (Error refused = names::new_name_error(path); refused != Error::none) return {0, refused};
    if (free_slot() < 0) return {0, Error::too_many_open_files};
    host::MappedPath mapped = host::map_for_service(path);
    if (mapped.error != Error::none) return {0, file_error(mapped.error)};
    // A device's name opens the device, as a DOS kernel's 5Bh does.
    if (mapped.device != names::Device::none) return open_device(mapped.device, O_RDWR);
    // The mapping sees a symbolic link itself, so a link of that name,
    // dangling or not, takes the name as a file does; and O_EXCL makes a
    // new entry or none, should one come meanwhile.
    if (mapped.exists) return {0, Error::file_exists};
    int fd = open_descriptor(mapped.host, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) return {0, errno == EEXIST ? Error::file_exists : error_from_errno(errno)};
    return take_new_file(fd);
}

Result<Handle> open_file(const char* path, Access access) {
    ++host::service_calls().open_file;
    int flags;
    switch (access) {
        case Access::read: flags = O_RDONLY; break;
        case Access::write: flags = O_WRONLY; break;
        case Access::read_write: flags = O_RDWR; break;
        default: return {0, Error::invalid_access};
    }
    if (path == nullptr || *path == '\0') return {0, Error::file_not_found};
    // A DOS kernel refuses a wildcard in a path to open as a bad path.
    if (has_wildcard(path)) return {0, Error::path_not_found};
    // What the host opens as spelled is what the mapping would find.
    const std::string spelled = host::spelled_host_path(path);
    Result<Handle> opened{0, Error::file_not_found};
    std::string host_path;
    int failure = 0;  // errno of a host open that failed
    int fd = -1;
    if (!spelled.empty() && free_slot() >= 0) fd = open_descriptor(spelled, flags);
    if (fd >= 0) {
        opened = take_descriptor(fd);
        host_path = spelled;
    } else {
        host::MappedPath mapped = host::map_for_service(path);
        if (mapped.error != Error::none) return {0, file_error(mapped.error)};
        if (mapped.device != names::Device::none) return open_device(mapped.device, flags);
        if (!mapped.exists) return {0, Error::file_not_found};
        const bool folder = is_directory(mapped);
        host_path = std::move(mapped.host);
        if (folder) {
            opened = {0, Error::access_denied};
        } else {
            opened = open_host(host_path, flags);
            failure = errno;
        }
    }
    if (access == Access::read) {
        if (opened.ok()) host::note_opened_for_reading(host::descriptor_of(opened.value), path, host_path);
        else if (opened.error == Error::access_denied) host::hint_cannot_open(path, host_path, failure);
    }
    return opened;
}

Status close_file(Handle handle) {
    if (handle >= handle_room || descriptors[handle] < 0) return {Error::invalid_handle};
    // The host's own standard streams stay open underneath: the test runner
    // and child programs still need them.
    if (handle > 2) ::close(descriptors[handle]);
    descriptors[handle] = -1;
    opened_times[handle].known = false;
    devices[handle] = names::Device::none;
    return {Error::none};
}

Result<uint16_t> read_file(Handle handle, void* buffer, uint16_t count) {
    ++host::service_calls().read_file;
    int fd = host::descriptor_of(handle);
    if (fd < 0) return {0, Error::invalid_handle};
    if (!answers(devices[handle])) return {0, Error::not_ready};
    if (devices[handle] == names::Device::console) fd = 0;
    if (count == 0) return {0, Error::none};
    if (buffer == nullptr) return {0, Error::access_denied};
    for (;;) {
        ssize_t n = ::read(fd, buffer, count);
        if (n >= 0) return {static_cast<uint16_t>(n), Error::none};
        if (errno == EINTR) continue;
        // EBADF on an open handle: it was opened for writing only.
        return {0, errno == EBADF ? Error::access_denied : error_from_errno(errno)};
    }
}

Result<uint16_t> write_file(Handle handle, const void* buffer, uint16_t count) {
    int fd = host::descriptor_of(handle);
    if (fd < 0) return {0, Error::invalid_handle};
    opened_times[handle].known = false;
    if (count == 0) {
        // 40h with CX = 0 sets the file size to the current position.
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            off_t position = lseek(fd, 0, SEEK_CUR);
            if (position < 0 || ftruncate(fd, position) != 0) return {0, Error::access_denied};
        }
        return {0, Error::none};
    }
    if (buffer == nullptr) return {0, Error::access_denied};
    if (!answers(devices[handle])) return {0, Error::not_ready};
    const char* data = static_cast<const char*>(buffer);
    int failure = 0;
    const int shown_on = devices[handle] == names::Device::console ? 1 : fd;
    if ((shown_on == 1 || shown_on == 2) && host::console_wants_utf8(shown_on)) {
        std::string shown = console_for(shown_on).convert(data, count);
        size_t done = write_all(fd, shown.data(), shown.size(), &failure);
        if (done < shown.size() && done == 0 && failure != 0) return {0, Error::access_denied};
        return {count, Error::none};
    }
    size_t done = write_all(fd, data, count, &failure);
    if (done == 0 && failure != 0 && failure != ENOSPC && failure != EFBIG) {
        return {0, failure == EBADF ? Error::access_denied : error_from_errno(failure)};
    }
    // A short count with no error is how DOS tells a full disk.
    return {static_cast<uint16_t>(done), Error::none};
}

Result<FileStamp> get_file_stamp(Handle handle) {
    int fd = host::descriptor_of(handle);
    if (fd < 0) return {FileStamp{0, 0}, Error::invalid_handle};
    // A device has no directory entry: its words are 0, as DOSBox gives them.
    if (devices[handle] != names::Device::none) return {FileStamp{0, 0}, Error::none};
    if (opened_times[handle].known) return {host::stamp_from_time(opened_times[handle].when), Error::none};
    struct stat st;
    if (fstat(fd, &st) != 0) return {FileStamp{0, 0}, Error::invalid_handle};
    return {host::stamp_from_time(st.st_mtime), Error::none};
}

Status set_file_stamp(Handle handle, FileStamp stamp) {
    int fd = host::descriptor_of(handle);
    if (fd < 0) return {Error::invalid_handle};
    // Accepted for a device and kept nowhere.
    if (devices[handle] != names::Device::none) return {Error::none};
    opened_times[handle].known = false;
    // Only the modification time: DOS keeps no other.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = host::time_from_stamp(stamp);
    times[1].tv_nsec = 0;
    if (futimens(fd, times) != 0) return {Error::access_denied};
    return {Error::none};
}

namespace {

// The drive a DOS path lies on: its letter upper-cased, or the current
// drive's when it names none (0 outside every drive).
char drive_of(const char* path) {
    if (path[0] != '\0' && path[1] == ':') return static_cast<char>(path[0] & ~0x20);
    return host::current_drive();
}

// The existing file a DOS path names, for a service that changes it: its
// mapping, or the error DOS gives. A folder is no file.
Result<host::MappedPath> existing_file(const char* path) {
    if (path == nullptr || *path == '\0') return {{}, Error::file_not_found};
    if (has_wildcard(path)) return {{}, Error::path_not_found};
    host::MappedPath mapped = host::map_for_service(path);
    if (mapped.error != Error::none) return {{}, file_error(mapped.error)};
    // A device has no directory entry to delete or rename.
    if (!mapped.exists || mapped.device != names::Device::none) return {{}, Error::file_not_found};
    if (is_directory(mapped)) return {{}, Error::access_denied};
    return {std::move(mapped), Error::none};
}

}  // namespace

Status delete_file(const char* path) {
    Result<host::MappedPath> file = existing_file(path);
    if (!file.ok()) return {file.error};
    // A symbolic link is removed itself, as a directory entry of its own.
    if (::unlink(file.value.host.c_str()) != 0) return {error_from_errno(errno)};
    return {Error::none};
}

namespace {

// A file and the name it is to take, as 56h and the one-step replacement
// read them: the error DOS gives, or the host paths of both.
struct Renaming {
    host::MappedPath from;
    host::MappedPath to;
    Error error;
};

Renaming renaming(const char* from, const char* to) {
    Result<host::MappedPath> file = existing_file(from);
    if (!file.ok()) return {{}, {}, file.error};
    if (to == nullptr || *to == '\0') return {{}, {}, Error::file_not_found};
    if (has_wildcard(to)) return {{}, {}, Error::path_not_found};
    if (drive_of(from) != drive_of(to)) return {{}, {}, Error::not_same_device};
    host::MappedPath target = host::map_for_service(to);
    if (target.error != Error::none) return {{}, {}, file_error(target.error)};
    return {std::move(file.value), std::move(target), Error::none};
}

Status move(const Renaming& r) {
    if (::rename(r.from.host.c_str(), r.to.host.c_str()) != 0)
        return {errno == EXDEV ? Error::not_same_device : error_from_errno(errno)};
    return {Error::none};
}

}  // namespace

Status rename_file(const char* from, const char* to) {
    const Renaming r = renaming(from, to);
    if (r.error != Error::none) return {r.error};
    // 56h never replaces: the new name must be free, and a device's is not.
    if (r.to.exists) return {Error::access_denied};
    return move(r);
}

Status replace_file(const char* from, const char* to) {
    const Renaming r = renaming(from, to);
    if (r.error != Error::none) return {r.error};
    if (r.to.exists) {
        // A device or a folder is no file to replace. A symbolic link is
        // replaced as the entry it is, and nothing is done where it points.
        if (r.to.device != names::Device::none) return {Error::access_denied};
        struct stat old = r.to.entry;
        if ((!r.to.looked_at && lstat(r.to.host.c_str(), &old) != 0) || S_ISDIR(old.st_mode))
            return {Error::access_denied};
        // The owner and permissions an emptied file would have kept, as
        // far as this process may give them (another owner only to root).
        // A new file the mapping saw as a plain file that has them already
        // needs neither call.
        if (S_ISREG(old.st_mode)) {
            const struct stat& now = r.from.entry;
            const bool plain = r.from.looked_at && S_ISREG(now.st_mode);
            if (!plain || now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
                if (chown(r.from.host.c_str(), old.st_uid, old.st_gid) != 0)
                    (void)chown(r.from.host.c_str(), static_cast<uid_t>(-1), old.st_gid);
            }
            if (!plain || (now.st_mode & 07777) != (old.st_mode & 0777)) (void)chmod(r.from.host.c_str(), old.st_mode & 0777);
        }
    }
    // rename(2) swaps the entry in one step: no moment without the name.
    return move(r);
}

Result<uint16_t> get_file_attributes(const char* path) {
    ++host::service_calls().get_file_attributes;
    // No wildcards: DOSBox answers 2 for them, as for any missing name.
    if (path == nullptr || *path == '\0' || has_wildcard(path)) return {0, Error::file_not_found};
    struct stat st;
    const std::string spelled = host::spelled_host_path(path);
    if (!spelled.empty() && stat(spelled.c_str(), &st) == 0)
        return {S_ISDIR(st.st_mode) ? attr_directory : attr_archive, Error::none};
    host::MappedPath mapped = host::map_for_service(path);
    if (mapped.error == Error::invalid_drive) return {0, Error::path_not_found};
    // A name DOS cannot read gives its own error; a missing directory on
    // the way is "file not found" here, as in DOSBox.
    if (mapped.invalid_name) return {0, mapped.error};
    // A device has no directory entry: "file not found", as DOSBox and the
    // FreeDOS kernel answer.
    if (mapped.error != Error::none || !mapped.exists || mapped.device != names::Device::none)
        return {0, Error::file_not_found};
    if (stat(mapped.host.c_str(), &st) != 0) return {0, Error::file_not_found};
    return {S_ISDIR(st.st_mode) ? attr_directory : attr_archive, Error::none};
}

}  // namespace dos
