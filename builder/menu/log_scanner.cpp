#include "builder/menu/log_scanner.h"

#include "common/format.h"
#include "builder/menu/sub_menus.h"
#include "common/text.h"
#include "platform/names/dos_names.h"
#include "platform/text_search.h"

namespace {

inline constexpr size_t title_room = 19;
inline constexpr size_t header_room = 119;
// The pad base path: the log's directory (at most a slot's 79 bytes), the
// forum name, a backslash and the forum name again.
inline constexpr size_t pad_base_room = 127;

// Kept from a forum's message log for the library log scanned right after it.
FixedText<title_room> forum_title;
FixedText<header_room> forum_header;

TableRow rows[table_row_capacity];

// "＞" is one double-byte character.
inline constexpr size_t bracket_close_size = sizeof("＞") - 1;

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

// Whether @LOGSTYLE selects the split log style (pad files in a folder of
// each forum's), looked at in each message log's scan and kept for the
// library log's that follows.
bool split_log_style;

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

// The scan text ends at its first NUL byte: the terminator right after the
// bytes read (`limit` below), or a NUL the log itself holds, or one a cut
// has put there. Rather than measuring the whole text first, each search
// looks at the bytes up to `limit` and then makes sure that no NUL stands
// before the end of what it found; that check covers only the bytes up to
// the find.

// The first NUL in [from, to), or null.
char* first_nul(char* from, char* to) {
    return static_cast<char*>(__builtin_memchr(from, '\0', static_cast<size_t>(to - from)));
}

// Cuts the line that holds `from` at its end: the byte before the next line
// feed (taken for its carriage return) becomes a NUL. Gives back that line
// feed, or the text's end when the text has no further line feed.
char* cut_line_end(char* from, char* limit) {
    char* lf = static_cast<char*>(__builtin_memchr(from, '\n', static_cast<size_t>(limit - from)));
    if (char* nul = first_nul(from, lf ? lf : limit)) return nul;
    if (!lf) return limit;
    if (lf > from) lf[-1] = '\0';
    return lf;
}

// Searches from the start find `needle` by its byte number `key`: the
// markers' second bytes ("G", the first byte of "番") are rarer in a log
// than the line feed before them, and so is the last byte of "＞", whose
// first byte begins most signs. The last "\n＜" is found by dos::find_last,
// which the real-mode backend runs from the end down by "＜" as a pair of
// bytes: each of them alone begins many double-byte characters of Japanese
// text (the last one every katakana), and a line feed ends every line.
//
// The first occurrence in the text from `from` on, or null.
char* find_text(char* from, char* limit, const char* needle, size_t key) {
    const size_t n = __builtin_strlen(needle);
    char* at = text::find_in(from, static_cast<size_t>(limit - from), needle, n, key);
    if (at && first_nul(from, at + n)) return nullptr;
    return at;
}

// The last line feed in [from, end), or null.
char* last_line_feed(char* from, char* end) {
    while (end > from)
        if (*--end == '\n') return end;
    return nullptr;
}

// Reads one file into `dst` with a single read of at most `count` bytes and
// adds the bytes read to `used`; false when the read failed.
bool read_once(dos::Handle handle, char* dst, uint16_t count, size_t& used) {
    dos::Result<uint16_t> got = dos::read_file(handle, dst, count);
    if (!got.ok()) return false;
    used += got.value;
    return true;
}

// Finds the room table between the header line at `header_lf` (the line feed
// before "番号") and the prompt, and cuts its lines in place. Gives back the
// number of rows.
int take_rows(char* header_lf, char* limit) {
    char* after_header = header_lf + 1;
    char* end = find_text(after_header, limit, "\n＞", 2);
    if (!end) end = last_line_feed(after_header, after_header + text::length(after_header));
    if (!end) return 0;  // no line feed after the header: no row can end

    int count = 0;
    bool header = true;
    char* line = header_lf + 1;
    while (line < end) {
        // Never past `end`, which is a line feed.
        char* lf = static_cast<char*>(__builtin_memchr(line, '\n', static_cast<size_t>(end - line) + 1));
        *lf = '\0';
        if (lf > line) lf[-1] = '\0';
        if (!header) {
            // The table holds 29 rows; later lines of a longer table are left out.
            if (count == table_row_capacity) break;
            // The first four bytes, fewer when the line is shorter.
            char number[5];
            size_t i = 0;
            for (; i < 4 && line[i]; ++i) number[i] = line[i];
            number[i] = '\0';
            if (number[0] == '*') number[0] = ' ';
            rows[count].number = text::to_long(number);
            const size_t length = text::length(line);
            rows[count].text = length > 4 ? line + 4 : "";
            rows[count].text_length = length > 4 ? length - 4 : 0;
            ++count;
        }
        header = false;
        line = lf + 1;
    }
    return count;
}

// Puts the entry label into the slot, bounded to the slot without
// splitting a double-byte character: a lone lead byte would swallow the tab
// behind it in NAV. "%-10s %s": the title padded with blanks to 10 bytes
// (never cut), a blank and the header.
//
// A forum's message log and library log get the same label, which is made
// once, when the message log's title and header are known.
char label[title_room + 1 + header_room + 12];
size_t label_keep;
bool label_made;

void make_label() {
    char* at = text::copy(label, title_room, forum_title.c_str());
    while (at < label + 10) *at++ = ' ';
    *at++ = ' ';
    const size_t n = static_cast<size_t>(text::copy(at, header_room, forum_header.c_str()) - label);
    // A label that fits is taken whole; a longer one up to the last whole
    // character that fits.
    size_t keep = n;
    if (n > log_slot_room) {
        keep = 0;
        for (;;) {
            size_t size = (dos::names::is_lead_byte(static_cast<unsigned char>(label[keep])) && keep + 1 < n) ? 2 : 1;
            if (keep + size > log_slot_room) break;
            keep += size;
        }
    }
    label_keep = keep;
    label_made = true;
}

void put_label(LogSlot& slot) {
    if (!label_made) make_label();
    slot.text.assign_at_most(label, label_keep);
}

}  // namespace

void reset_scanner() {
    forum_title.clear();
    forum_header.clear();
}

size_t make_placeholder(char* dst, size_t room, LogKind kind, const char* file_name) {
    static FixedText<title_room> name;
    name.assign_at_most(file_name, title_room);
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

ScanResult scan_log(LogSlot& slot, const dos::Handle* log, bool split_mode, TextOutput& menu) {
    const Settings& s = settings();
    RunState& r = run_state();
    ForumEntry& entry = *slot.entry;
    const LogKind kind = slot.kind;
    // A message log's scan makes its forum's label anew, also when it ends
    // early.
    if (kind == LogKind::message) label_made = false;

    // The label is all a split-mode library log gives: its text is not
    // read, and the paths are not needed.
    if (kind == LogKind::library && split_mode) {
        put_label(slot);
        return {ScanOutcome::scanned, nullptr};
    }

    // Paths from the log path alone: the forum name is the file-name part
    // without its last byte; the pad base path the log's folder, in the
    // split log style the forum name and a backslash, and the forum name,
    // cut at its room.
    const char* path = slot.text.c_str();
    const char* path_end = path + slot.text.length();
    const char* file_name = file_name_part(path, path_end);
    const size_t name_length = path_end > file_name ? static_cast<size_t>(path_end - file_name) - 1 : 0;
    if (kind == LogKind::message) split_log_style = text::find(s.logstyle.c_str(), "SPLIT") != nullptr;
    static FixedText<pad_base_room> pad_base;
    size_t base_length = static_cast<size_t>(file_name - path);
    __builtin_memcpy(pad_base.data, path, base_length);
    if (split_log_style) {
        base_length = put_cut(pad_base.data, pad_base_room, base_length, file_name, name_length);
        base_length = put_cut(pad_base.data, pad_base_room, base_length, "\\", 1);
    }
    base_length = put_cut(pad_base.data, pad_base_room, base_length, file_name, name_length);
    pad_base.data[base_length] = '\0';

    // The scan text: a leading line feed, the companion text (message logs),
    // the log text or the placeholder, and a terminator.
    char* text = r.log_buffer;
    size_t used = 0;
    text[used++] = '\n';
    if (kind == LogKind::message) {
        static FixedText<pad_base_room + 2> companion;
        __builtin_memcpy(companion.data, pad_base.data, base_length);
        __builtin_memcpy(companion.data + base_length, "~O", 3);
        if (dos::get_file_attributes(companion.c_str()).ok()) {
            dos::Result<dos::Handle> file = dos::open_file(companion.c_str(), dos::Access::read);
            if (!file.ok()) return {ScanOutcome::companion_unreadable, companion.c_str()};
            bool read = read_once(file.value, text + used, scan_text_part, used);
            (void)dos::close_file(file.value);
            if (!read) return {ScanOutcome::unreadable, companion.c_str()};
        }
    }
    if (log) {
        if (!read_once(*log, text + used, scan_text_part, used)) return {ScanOutcome::unreadable, path};
    } else {
        used += make_placeholder(text + used, scan_text_part, kind, file_name);
    }
    text[used] = '\0';

    char* const limit = text + used;
    int row_count = 0;
    if (kind == LogKind::message) {
        forum_title.clear();
        forum_header.clear();
        char* search = text;
        if (char* go = find_text(text, limit, "\nGO", 1)) {
            char* line = go + 1;
            search = cut_line_end(line, limit);
            if (text::length(line) > 3) forum_title.assign_at_most(line + 3, title_room);
        }
        // The last signboard line.
        char* sign = dos::find_last(search, limit, "\n＜");
        char* table_from = search;
        if (sign) {
            table_from = cut_line_end(sign + 1, limit);
            forum_header.assign_at_most(sign + 1, header_room);
        }
        if (forum_title.empty()) {
            if (char* close = text::find(forum_header.data, "＞")) {
                const char* behind = close + bracket_close_size;
                while (*behind == ' ') ++behind;
                forum_title.assign_at_most(behind, 12);
            }
        }
        if (!entry.title.empty()) forum_title.assign(entry.title.c_str());
        if (!entry.comment.empty()) {
            fmt::format_to(forum_header.data, forum_header.room, "＜%s＞", entry.comment.c_str());
        } else if (char* close = text::find(forum_header.data, "＞")) {
            close[bracket_close_size] = '\0';
        }
        if (!split_mode) {
            if (char* header = find_text(table_from, limit, "\n番号", 1)) row_count = take_rows(header, limit);
        }
    } else if (!split_mode) {
        if (char* header = find_text(text, limit, "\n番号", 1)) row_count = take_rows(header, limit);
    }

    if (!split_mode) {
        if (const char* pattern = write_sub_menus(menu, kind, forum_title.c_str(), forum_header.c_str(), rows,
                                                  row_count, pad_base.c_str(), entry))
            return {ScanOutcome::unreadable, pattern};
    }

    put_label(slot);
    return {ScanOutcome::scanned, nullptr};
}
