#include "builder/menu/scan_text.h"

#include "common/format.h"
#include "common/text.h"
#include "platform/names/dos_names.h"

namespace {

// The file-name part of the path that ends at `end`: after the last
// backslash, looked for from the end. A text rule, not a path rule: the
// path is @LOGDIR, a backslash and the forum name as configured, so a '/'
// or ':' in the name stays part of it, as it does in every menu line that
// names the forum.
const char* file_name_part(const char* path, const char* end) {
    const char* name = end;
    while (name > path && name[-1] != '\\') --name;
    return name;
}

// Appends the `n` bytes at `src` to the `length` bytes that `dst` (room
// `room`) holds, as far as the room goes, and gives back the length it then
// holds; no terminator is written.
//   dst already full (room 0 too): nothing is appended;
//   src fits exactly: dst ends full;
//   src one byte or more over: the first bytes that fit are appended.
size_t put_cut(char* dst, size_t room, size_t length, const char* src, size_t n) {
    if (n > room - length) n = room - length;
    __builtin_memcpy(dst + length, src, n);
    return length + n;
}

// Reads one file into `dst` with a single read of at most `count` bytes and
// adds the bytes read to `used`; false when the read failed.
bool read_once(dos::Handle handle, char* dst, uint16_t count, size_t& used) {
    dos::Result<uint16_t> got = dos::read_file(handle, dst, count);
    if (!got.ok()) return false;
    used += got.value;
    return true;
}

// Whether the last component of the `size` bytes at `path` names a device,
// which has no directory entry: a companion file of such a name is not
// there, and the device (the console, a port) is not read in its place.
bool names_device(const char* path, size_t size) {
    const dos::names::Text whole(path, size);
    return dos::names::device_named(whole.from(dos::names::name_start(whole))) != dos::names::Device::none;
}

// The answers of an open that mean the file is not there.
bool not_there(dos::Error error) { return error == dos::Error::file_not_found || error == dos::Error::path_not_found; }

// The companion file's path, in the run's shared work area while the scan
// text is read.
struct CompanionWork {
    FixedText<pad_base_room + 2> path;
};

}  // namespace

void make_pad_base(FixedText<pad_base_room>& base, const char* log_path, bool split_log_style) {
    // The forum name is the file-name part without its last byte.
    const char* path_end = log_path + text::length(log_path);
    const char* file_name = file_name_part(log_path, path_end);
    const size_t name_length = path_end > file_name ? static_cast<size_t>(path_end - file_name) - 1 : 0;
    char* pad_base = base.data;
    size_t base_length = static_cast<size_t>(file_name - log_path);
    __builtin_memcpy(pad_base, log_path, base_length);
    if (split_log_style) {
        base_length = put_cut(pad_base, pad_base_room, base_length, file_name, name_length);
        base_length = put_cut(pad_base, pad_base_room, base_length, "\\", 1);
    }
    base_length = put_cut(pad_base, pad_base_room, base_length, file_name, name_length);
    pad_base[base_length] = '\0';
}

ScanText read_scan_text(char* buffer, LogKind kind, const dos::Handle* log, const char* log_path,
                        const char* pad_base, WorkArea& work) {
    size_t used = 0;
    buffer[used++] = '\n';
    if (kind == LogKind::message) {
        char* companion = work.as<CompanionWork>().path.data;
        const size_t base_length = text::length(pad_base);
        __builtin_memcpy(companion, pad_base, base_length);
        __builtin_memcpy(companion + base_length, "~O", 3);
        if (!names_device(companion, base_length + 2)) {
            // The open itself tells whether the file is there: one call,
            // where an existence test first would make two.
            dos::Result<dos::Handle> file = dos::open_file(companion, dos::Access::read);
            if (!file.ok()) {
                if (!not_there(file.error)) return {ScanOutcome::companion_unreadable, 0, companion};
            } else {
                bool read = read_once(file.value, buffer + used, scan_text_part, used);
                (void)dos::close_file(file.value);
                if (!read) return {ScanOutcome::unreadable, 0, companion};
            }
        }
    }
    if (log) {
        if (!read_once(*log, buffer + used, scan_text_part, used)) return {ScanOutcome::unreadable, 0, log_path};
    } else {
        const char* end = log_path + text::length(log_path);
        used += make_placeholder(buffer + used, scan_text_part, kind, file_name_part(log_path, end));
    }
    buffer[used] = '\0';
    return {ScanOutcome::scanned, static_cast<uint16_t>(used), nullptr};
}

size_t make_placeholder(char* dst, size_t room, LogKind kind, const char* file_name) {
    FixedText<forum_title_room> name;
    name.assign_at_most(file_name, forum_title_room);
    size_t n = name.length();
    if (n > 0) name.data[n - 1] = '\0';

    fmt::BufferWriter w(dst, room);
    if (kind == LogKind::message) {
        w.add("GO %s%c%c＜看板がありません＞    %s%c%c1:お知らせ            *:掲示板      3:電子会議"
              "%c%c番号　発言 (未読) 　最新　　会議室名%c%c",
              name.c_str(), 13, 10, name.c_str(), 13, 10, 13, 10, 13, 10);
    } else {
        w.add("番号　総数　登録済　最新　　ライブラリ名%c%c", 13, 10);
    }
    const char* prefix = kind == LogKind::message ? "" : "  ";
    const char* label = kind == LogKind::message ? "　会議室    　" : "　ライブラリ　";
    for (int i = 1; i <= 20; ++i) w.add("%s%2d     0  (   0)    /    %2d 番%s%c%c", prefix, i, i, label, 13, 10);
    w.add("＞%c%c", 13, 10);
    return w.length();
}
