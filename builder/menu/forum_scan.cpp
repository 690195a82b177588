#include "builder/menu/forum_scan.h"

#include "common/format.h"
#include "common/text.h"
#include "platform/names/dos_names.h"
#include "platform/text_search.h"

namespace {

// "＞" is one double-byte character.
inline constexpr size_t bracket_close_size = sizeof("＞") - 1;

// The scan text ends at its first NUL byte: the terminator right after the
// bytes read, or a NUL the log itself holds. The scan of a message log finds
// it once, and every search then looks at the bytes before it, where no NUL
// stands but those the scan itself writes behind the line feeds it has
// passed. The scan of a library log looks at the bytes of each line it takes
// instead, as its table lies near the start of the log.

// Cuts the line that holds `from` at its end: the byte before the next line
// feed (taken for its carriage return) becomes a NUL. Gives back that line
// feed, or the text's end when the text has no further line feed.
char* cut_line_end(char* from, char* limit) {
    char* lf = static_cast<char*>(__builtin_memchr(from, '\n', static_cast<size_t>(limit - from)));
    if (!lf) return limit;
    if (lf > from) lf[-1] = '\0';
    return lf;
}

// Searches from the start find `needle` by its byte number `key`: the
// markers' second bytes ("G", the first byte of "番") are rarer in a log
// than the line feed before them. The last "\n＜" is found by dos::find_last,
// which the real-mode backend runs from the end down by "＜" as a pair of
// bytes: each of them alone begins many double-byte characters of Japanese
// text (the last one every katakana), and a line feed ends every line.
//
// The first occurrence in the text from `from` on, or null.
char* find_text(char* from, char* limit, const char* needle, size_t key) {
    return text::find_in(from, static_cast<size_t>(limit - from), needle, __builtin_strlen(needle), key);
}

// The first line feed from `from` on before `bound`, or null; a line feed
// that a NUL stands before is none, as the text ends at that NUL. When
// `bound` is the text's end, the first NUL itself, no NUL can stand before
// it; otherwise the bytes up to the line feed are looked at for one (a
// library log's table is taken that way, line by line, rather than after a
// search for the text's end over the whole log).
char* next_line_feed(char* from, char* bound, bool bound_is_end) {
    char* lf = static_cast<char*>(__builtin_memchr(from, '\n', static_cast<size_t>(bound - from)));
    if (!lf || bound_is_end) return lf;
    return __builtin_memchr(from, '\0', static_cast<size_t>(lf - from)) ? nullptr : lf;
}

// Whether the prompt "＞" begins the line after the line feed at `lf`.
bool prompt_after(const char* lf) { return lf[1] == "＞"[0] && lf[2] == "＞"[1]; }

// The room number of a row whose first `n` bytes (at most four) are at
// `line`: those bytes read as the C library reads a number (text::to_long),
// a '*' first read as a blank. Four bytes hold no number that could
// overflow. Kept out of line, where its pointers stay in registers.
[[gnu::noinline]] long room_number(const char* line, size_t n) {
    // Most rows number their room as "%4d" does, blanks and one or two
    // digits: those are read straight off.
    auto digit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    if (n == 4 && line[0] == ' ' && line[1] == ' ' && digit(line[3])) {
        if (line[2] == ' ') return line[3] - '0';
        if (digit(line[2])) return (line[2] - '0') * 10 + (line[3] - '0');
    }
    const char* at = line;
    const char* const end = line + n;
    if (at < end && *at == '*') ++at;
    while (at < end && (*at == ' ' || static_cast<unsigned char>(*at - '\t') <= '\r' - '\t')) ++at;
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    long value = 0;
    for (; at < end && static_cast<unsigned char>(*at - '0') <= 9; ++at) value = value * 10 + (*at - '0');
    return negative ? -value : value;
}

// Takes the room table whose header line starts at `header`, up to its end:
// the line feed before the first line that begins with "＞", or, when no
// line does, the last line feed of the text. The lines are cut in place and
// the rows taken into `rows`, as the lines come: a line is taken when it
// starts before the table end, so an empty line whose line feed is the end
// is not. The header line gives no row. Gives back the number of rows.
// `bound` and `bound_is_end` are next_line_feed's: no NUL stands before
// `header`.
int take_rows(char* header, char* bound, bool bound_is_end, TableRow* rows) {
    char* lf = next_line_feed(header, bound, bound_is_end);
    if (!lf) return 0;
    // The header begins with "番号": it is no empty line.
    *lf = '\0';
    lf[-1] = '\0';
    if (prompt_after(lf)) return 0;
    int count = 0;
    for (char* line = lf + 1;; line = lf + 1) {
        lf = next_line_feed(line, bound, bound_is_end);
        if (!lf) break;  // the text's last line feed lies before this line
        const bool at_end = prompt_after(lf);
        size_t length = 0;  // no NUL stands in the line but the cut at its end
        if (lf == line) {
            // An empty line is the end's own when the prompt follows it or
            // no line feed does.
            if (at_end || !next_line_feed(lf + 1, bound, bound_is_end)) break;
        } else {
            lf[-1] = '\0';
            length = static_cast<size_t>(lf - 1 - line);
        }
        *lf = '\0';
        // The table holds 29 rows; later lines of a longer table are left out.
        if (count == table_row_capacity) break;
        TableRow& row = rows[count++];
        row.number = room_number(line, length < 4 ? length : 4);
        row.text = length > 4 ? line + 4 : "";
        row.text_length = length > 4 ? length - 4 : 0;
        if (at_end) break;
    }
    return count;
}

// The room table from the first "\n番号" at `from` on; no rows without one.
// `bound` and `bound_is_end` are next_line_feed's: no NUL stands before
// `from`.
int take_table(char* from, char* bound, bool bound_is_end, TableRow* rows) {
    constexpr size_t header_size = sizeof("\n番号") - 1;
    char* header = find_text(from, bound, "\n番号", 1);
    if (!header) return 0;
    if (!bound_is_end && __builtin_memchr(from, '\0', static_cast<size_t>(header + header_size - from))) return 0;
    return take_rows(header + 1, bound, bound_is_end, rows);
}

}  // namespace

void scan_forum(char* text, size_t length, LogKind kind, const ForumEntry& entry, bool with_rooms, ForumScan& found) {
    found.row_count = 0;
    if (kind == LogKind::library) {
        // The table lies near the start of a library log: its lines are
        // looked at for a NUL as they are taken, rather than the whole log
        // searched for its end first.
        if (with_rooms) found.row_count = take_table(text, text + length, false, found.rows);
        return;
    }
    char* const limit = static_cast<char*>(__builtin_memchr(text, '\0', length + 1));

    FixedText<forum_title_room>& title = found.title;
    FixedText<forum_header_room>& header = found.header;
    title.clear();
    header.clear();
    char* search = text;
    if (char* go = find_text(text, limit, "\nGO", 1)) {
        char* line = go + 1;
        search = cut_line_end(line, limit);
        if (text::length(line) > 3) title.assign_at_most(line + 3, forum_title_room);
    }
    // The last signboard line.
    char* sign = dos::find_last(search, limit, "\n＜");
    char* table_from = search;
    if (sign) {
        table_from = cut_line_end(sign + 1, limit);
        header.assign_at_most(sign + 1, forum_header_room);
    }
    if (title.empty()) {
        if (char* close = text::find(header.data, "＞")) {
            const char* behind = close + bracket_close_size;
            while (*behind == ' ') ++behind;
            title.assign_at_most(behind, 12);
        }
    }
    if (!entry.title.empty()) title.assign(entry.title.c_str());
    if (!entry.comment.empty()) {
        fmt::format_to(header.data, header.room, "＜%s＞", entry.comment.c_str());
    } else if (char* close = text::find(header.data, "＞")) {
        close[bracket_close_size] = '\0';
    }
    if (with_rooms) found.row_count = take_table(table_from, limit, true, found.rows);
}

void make_entry_label(const ForumScan& found, FixedText<log_slot_room>& label) {
    constexpr size_t room = log_slot_room;
    char* const start = label.data;
    char* at = text::copy(start, forum_title_room, found.title.c_str());
    while (at < start + 10) *at++ = ' ';
    *at++ = ' ';
    const size_t used = static_cast<size_t>(at - start);
    const size_t header_length = found.header.length();
    // A label that fits is taken whole; a longer one up to the last whole
    // character that fits.
    if (used + header_length <= room) {
        __builtin_memcpy(at, found.header.c_str(), header_length + 1);
        return;
    }
    __builtin_memcpy(at, found.header.c_str(), room - used);
    size_t keep = 0;
    while (keep < room) {
        const size_t size = dos::names::is_lead_byte(static_cast<unsigned char>(start[keep])) ? 2 : 1;
        if (keep + size > room) break;
        keep += size;
    }
    start[keep] = '\0';
}
