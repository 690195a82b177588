// Global log menus: one menu file per log directory, newest log first,
// twenty to a page, each entry running the configured viewer on its file.
//
// The file is a chain of NAV menu blocks: ":main" for the first page and
// ":file2", ":file3", ... for the later ones. Every page repeats its own
// "@v" (viewer) and "@g" (directory) lines, because NAV only sees the
// variables of the block it is showing, and the entries' command
// "@v @gNAME" joins them to a full path.
#include "builder/menu/global_log.h"

#include <stdint.h>

#include "platform/dos.h"
#include "common/fixed_text.h"
#include "common/format.h"
#include "builder/state/menu_file.h"
#include "builder/state/run.h"
#include "builder/state/settings.h"
#include "common/streams.h"
#include "common/text.h"

namespace {

// One file the directory search found: what its entry line shows.
struct LogFileRecord {
    // The DOS date word (years since 1980, month, day) above the time word
    // (hours, minutes, seconds / 2): both grow with time, so the two
    // together compare as one number, larger for newer.
    uint32_t stamp;
    int32_t size;      // bytes
    char name[13];     // NAME.EXT as the DTA gives it, NUL-terminated
    uint8_t length;    // the name's bytes
};

// The table has room for 255 files; a longer directory is listed by its
// first 255 files in search order.
inline constexpr uint16_t record_capacity = 255;
static_assert(record_capacity <= 256, "a record's number fits a byte");
inline constexpr int page_size = 20;

// The file keys of a page. Only the first twenty are ever used, as a page
// holds twenty entries.
const char file_key_table[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The directory and pattern settings can hold 79 and 15 bytes. The working
// texts take them whole rather than cutting them at some smaller room: a
// cut directory would make NAV open a file that does not exist, and a cut
// search path would list the wrong folder. So the directory text has room
// for the 79 bytes and the backslash added to them, and the search path
// for that and the pattern.
inline constexpr size_t directory_text_room = 80;
inline constexpr size_t search_path_room = directory_text_room + 15;

// The output goes out through a block of the menu stream's size when the
// heap has one to spare, and through a small buffer of the work area when
// it has not: the block only saves writes (a page of twenty entries is some
// 1400 bytes), so going without it is no failure, and the record table
// stays the one block whose absence ends the run. An entry line is put
// together in the stream's buffer: the block has the stream's room for a
// line beyond its capacity, the small buffer keeps the room of an entry
// line beyond the capacity it is given.
inline constexpr uint16_t small_buffer_size = 512;
inline constexpr uint16_t entry_line_room = 96;
static_assert(entry_line_room <= TextOutput::slack, "an entry line fits the stream's room for a line");

// The writer's buffers, in the run's shared work area while it writes.
struct GlobalLogWork {
    char small_buffer[small_buffer_size];
    FixedText<directory_text_room> directory_text;
    FixedText<search_path_room> search_path;
    dos::FindData found;
};


// Insertion sort of the records' numbers in `order`, newest first; files
// of equal stamp stay in search order. Each record's place among those
// before it is found by halving (behind every record at least as new), and
// the numbers behind it are moved up in one copy: a byte each, where a
// record is 24.
void sort_newest_first(const LogFileRecord* records, uint8_t* order, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t key = records[i].stamp;
        uint16_t low = 0, high = i;
        while (low < high) {
            const uint16_t mid = static_cast<uint16_t>((low + high) / 2);
            if (records[order[mid]].stamp >= key) low = static_cast<uint16_t>(mid + 1);
            else high = mid;
        }
        __builtin_memmove(order + low + 1, order + low, i - low);
        order[low] = static_cast<uint8_t>(i);
    }
}

// Fills the table from the directory search and gives back the number of
// records; false when the search broke off with an error, so that the
// files found are not all there are. Mask 0 finds ordinary files only, no
// directories, hidden or system files.
bool search_directory(LogFileRecord* records, uint16_t& count, GlobalLogWork& work) {
    count = 0;
    dos::FindData& found = work.found;
    const char* search_path = work.search_path.c_str();
    dos::Status st = dos::find_first(search_path, 0, found);
    for (; st.ok(); st = dos::find_next(found)) {
        LogFileRecord& r = records[count++];
        // The DTA's name field, 13 bytes with the name's terminator in them.
        static_assert(sizeof r.name == sizeof found.name, "a record holds the DTA's name field");
        __builtin_memcpy(r.name, found.name, sizeof r.name);
        r.name[sizeof r.name - 1] = '\0';
        r.length = static_cast<uint8_t>(text::length(r.name));
        r.stamp = static_cast<uint32_t>(found.date) << 16 | found.time;
        r.size = static_cast<int32_t>(found.size);
        if (count == record_capacity) return true;
    }
    return dos::search_ended(st.error);
}

// Kilobytes rounded to the nearest, a half up; an empty or tiny file shows
// as 1 K so that no entry reads 0 K. The size is divided before the half is
// added, so that sizes near 4 GB do not wrap around 32 bits, and only by
// shifting, which a 16-bit processor does without a division routine.
long size_in_kilobytes(int32_t size) {
    uint32_t bytes = static_cast<uint32_t>(size);
    uint32_t kb = (bytes >> 10) + ((bytes & 1023u) >= 512u ? 1u : 0u);
    return static_cast<long>(kb == 0 ? 1 : kb);
}

// A date's or a time's field below 1000 as "%02u" (fill '0') or "%2u"
// (fill ' ') writes it: two digits, three for the years from 2000; gives
// back the byte after it. In line, as an entry has six of them.
[[gnu::always_inline]] inline char* put_two_digits(char* at, unsigned value, char fill) {
    if (value >= 100) {
        *at++ = static_cast<char>('0' + value / 100);
        value %= 100;
        fill = '0';
    }
    const unsigned tens = value / 10;
    *at++ = tens == 0 ? fill : static_cast<char>('0' + tens);
    *at++ = static_cast<char>('0' + (value - tens * 10));
    return at;
}

// `value` in decimal at `at`, right-justified in `width` with `fill` before
// it, as "%5lu" writes it; gives back the byte after it.
char* put_decimal(char* at, unsigned long value, unsigned width, char fill) {
    char digits[12];
    char* start = digits + sizeof digits;
    do {
        *--start = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    for (unsigned n = static_cast<unsigned>(digits + sizeof digits - start); n < width; ++n) *at++ = fill;
    while (start < digits + sizeof digits) *at++ = *start++;
    return at;
}

// `n` in decimal ("%d" of a page number).
void write_number(TextOutput& out, unsigned n) {
    char digits[12];
    out.write_bytes(digits, static_cast<size_t>(put_decimal(digits, n, 0, ' ') - digits));
}

// The lines before a page's entries, written piece by piece as the entries
// are.
void write_page_header(TextOutput& out, int page, uint16_t remaining, const char* directory, const char* pattern,
                       const char* viewer, const char* footer) {
    if (page == 1) {
        out.write(":main\n#x\t+1\n#y\t+1\n");
    } else {
        // "N%c ----▽ next -----\t:file%d\n:file%d\n#y\t+1\n": the jump to this
        // page closes the page before it; it always uses '|', whatever the
        // key separator of the other entries.
        out.write("N| ----▽ next -----\t:file");
        write_number(out, static_cast<unsigned>(page));
        out.write("\n:file");
        write_number(out, static_cast<unsigned>(page));
        out.write("\n#y\t+1\n");
    }
    // "&c\n@v\t%s\n@g\t%s\n#f\t%s\n&c\n#h\t＜ %s ＞%2d\n", then "#n\t:file%d\n".
    out.write("&c\n@v\t");
    out.write(viewer);
    out.write("\n@g\t");
    out.write(directory);
    out.write("\n#f\t");
    out.write(footer);
    out.write("\n&c\n#h\t＜ ");
    out.write(pattern);
    out.write(" ＞");
    char digits[12];
    out.write_bytes(digits, static_cast<size_t>(put_two_digits(digits, static_cast<unsigned>(page), ' ') - digits));
    out.write("\n");
    if (remaining > page_size) {
        out.write("#n\t:file");
        write_number(out, static_cast<unsigned>(page + 1));
        out.write("\n");
    }
}


// "%c%c %s |%5ld K %2d/%02d/%02d %02d:%02d:%02d \t@v @g%s\n", put together in
// its disk form in the stream's buffer: a page of entries is most of the
// menu. A name is at most 12 bytes and a number at most 10 digits, so the
// line fits the stream's room for it; no piece holds a line feed.
void write_entry(TextOutput& out, const LogFileRecord& r, uint16_t position, char key_separator) {
    const unsigned date = r.stamp >> 16;
    const unsigned time = r.stamp & 0xFFFFu;
    unsigned year = (date >> 9) + 80u;  // 1994 shows 94, 2001 shows 101
    unsigned month = (date >> 5) & 0x0Fu;
    unsigned day = date & 0x1Fu;
    unsigned hours = time >> 11;
    unsigned minutes = (time >> 5) & 0x3Fu;
    unsigned seconds = (time & 0x1Fu) * 2;
    static_assert(2 + 1 + 12 + 2 + 10 + 3 + 3 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 2 + 7 + 12 + 2 <= entry_line_room,
                  "an entry line fits its room");
    char* at = out.place();
    *at++ = file_key_table[position % page_size];
    if (key_separator) *at++ = key_separator;  // %c writes nothing for NUL
    *at++ = ' ';
    // The name field's twelve bytes, of which the name's count.
    __builtin_memcpy(at, r.name, 12);
    at += r.length;
    at = text::put(at, " |");
    at = put_decimal(at, static_cast<unsigned long>(size_in_kilobytes(r.size)), 5, ' ');
    at = text::put(at, " K ");
    at = put_two_digits(at, year, ' ');
    *at++ = '/';
    at = put_two_digits(at, month, '0');
    *at++ = '/';
    at = put_two_digits(at, day, '0');
    *at++ = ' ';
    at = put_two_digits(at, hours, '0');
    *at++ = ':';
    at = put_two_digits(at, minutes, '0');
    *at++ = ':';
    at = put_two_digits(at, seconds, '0');
    at = text::put(at, " \t@v @g");
    __builtin_memcpy(at, r.name, 12);
    at += r.length;
    at = text::put(at, "\r\n");
    out.took_to(at);
}

}  // namespace

GlobalLogResult write_global_log_menu(const char* out_path, const char* directory, const char* pattern,
                                      const char* viewer, const char* footer, char key_separator, WorkArea& area) {
    GlobalLogWork& work = area.as<GlobalLogWork>();
    // The table is taken before the output file is created, so that a run
    // short of memory leaves an existing menu file as it was.
    LogFileRecord* records =
        static_cast<LogFileRecord*>(dos::allocate_memory(static_cast<uint16_t>(record_capacity * (sizeof(LogFileRecord) + 1))));
    if (!records) return {GlobalLogOutcome::out_of_memory, nullptr};

    MenuFile file;
    if (!create_menu_file(file, out_path)) {
        dos::free_memory(records);
        return {GlobalLogOutcome::cannot_create, nullptr};
    }
    char* block = static_cast<char*>(dos::allocate_memory(menu_block_size));
    TextOutput out;
    if (block) out.open(file.handle, block, menu_buffer_size);
    else out.open(file.handle, work.small_buffer, small_buffer_size - entry_line_room);

    // An empty directory becomes "\", the root of the current drive.
    FixedText<directory_text_room>& directory_text = work.directory_text;
    FixedText<search_path_room>& search_path = work.search_path;
    directory_text.assign(directory);
    text::add_trailing_backslash(directory_text.buffer(), directory_text.room);
    search_path.assign(directory_text.c_str());
    search_path.append(pattern);

    uint16_t count = 0;
    if (!search_directory(records, count, work)) {
        discard_menu_file(file);
        dos::free_memory(block);
        dos::free_memory(records);
        return {GlobalLogOutcome::cannot_search, search_path.c_str()};
    }
    if (count == 0) {
        // No label: NAV shows these two lines as the whole menu.
        out.write("Can't find GLOBAL LOG!!\t-\n");
        out.print("          %s%s\t-\n", directory_text.c_str(), pattern);
    } else {
        // The table's block holds the order of its records behind them.
        uint8_t* order = reinterpret_cast<uint8_t*>(records + record_capacity);
        sort_newest_first(records, order, count);
        int page = 0;
        for (uint16_t j = 0; j < count; ++j) {
            if (j % page_size == 0)
                write_page_header(out, ++page, static_cast<uint16_t>(count - j), directory_text.c_str(), pattern,
                                  viewer, footer);
            write_entry(out, records[order[j]], j, key_separator);
        }
    }

    // A file cut short by a full disk is a failure, not a menu, and the
    // menu file before it stays.
    out.flush();
    bool whole = !out.failed();
    if (whole) whole = put_menu_file_in_place(file, nullptr);
    else discard_menu_file(file);
    dos::free_memory(block);
    dos::free_memory(records);
    return {whole ? GlobalLogOutcome::written : GlobalLogOutcome::cannot_write, nullptr};
}

