#include "builder/menu/sub_menus.h"

#include "builder/menu/pad_suffixes.h"

#include "platform/dos.h"
#include "platform/hints.h"
#include "common/format.h"
#include "common/text.h"

namespace {

using namespace pad_suffixes;

// The RTN suffix as a viewer command carries it: NAV reads "%%" as one
// percent sign.
const char* const rtn_argument_table[room_count] = {
    "",    "%%1", "%%2", "%%3", "%%4", "%%5", "%%6", "%%7", "%%8", "%%9", "%%A",
    "&1",  "&2",  "&3",  "&4",  "&5",  "&6",  "&7",  "&8",  "&9",  "&A"};

const char room_key_table[] = "0123456789ABCDEFGHIJKLMNOPQRSTU";
// Each room number as "%2d" writes it.
const char room_number_table[] = " 0 1 2 3 4 5 6 7 8 91011121314151617181920";
static_assert(sizeof room_number_table == 2 * room_count + 1, "two bytes a room");

struct KindInfo {
    const char* label_suffix;
    char link_key;
    const char* caption;
    const char* viewer;
};

constexpr KindInfo kinds[3] = {
    {"_M", 'M', " /     会議室     / ", "@m"},
    {"_R", 'R', " / 会議室タイトル / ", "@n"},
    {"_L", 'L', " /   ライブラリ   / ", "@o"},
};
constexpr bool kinds_fit() {
    for (const KindInfo& k : kinds)
        if (__builtin_strlen(k.caption) != 20 || __builtin_strlen(k.label_suffix) != 2 || __builtin_strlen(k.viewer) != 2)
            return false;
    return true;
}
static_assert(kinds_fit(), "captions of 20 bytes, label suffixes and viewer variables of two");

// The lines before a block's rooms, put together in the stream's buffer
// like the rooms themselves, the texts in their disk form:
//   ":%s%s\n@h\t%s %s\n#h\t@h %s\n#f:c\t%s\n", the tool block,
//   "#c\t%c\n#x\t%s\n#y\t%s\n@r\t%s\n@f\t%s\n@s\t%s\n", the key bar and "\n".
// Each piece before and after the tool block fits the room the stream
// gives a line, were every byte of its texts a line feed.
constexpr size_t caption_size = 20;
static_assert(1 + 1 + 2 + 12 + caption_size + 2 + 2 * decltype(ForumEntry::name)::room + 2 + 2 <= TextOutput::slack,
              "a link fits the stream's room for a line");
static_assert(1 + 2 * decltype(ForumEntry::name)::room + 2 + 5 + 2 * forum_header_room + 1 + 2 * forum_title_room +
                      8 + caption_size + 7 + 2 * (sizeof Settings::sub_foot[0] - 1) + 2 <=
                  TextOutput::slack,
              "the block's first lines fit the stream's room for a line");
static_assert(3 + 2 + 5 + 2 * decltype(WindowPosition::first)::room + 5 + 2 * decltype(WindowPosition::second)::room +
                      5 + 2 * forum_title_room + 5 + 2 * decltype(ForumEntry::name)::room + 5 + 2 * pad_base_room + 2 <=
                  TextOutput::slack,
              "the block's variable lines fit the stream's room for a line");

// Copies the `n` bytes of a constant piece.
template <size_t N>
char* put_piece(char* at, const char (&piece)[N]) {
    __builtin_memcpy(at, piece, N - 1);
    return at + N - 1;
}

void write_block_head(TextOutput& out, const Run& run, int kind, const ScannedForum& f) {
    const Settings& s = *run.settings;
    const SubMenuTexts& texts = run.sub_texts;
    char* at = out.place();
    *at++ = ':';
    at = put_disk_text(at, f.texts.name);
    at[0] = kinds[kind].label_suffix[0];
    at[1] = kinds[kind].label_suffix[1];
    at = put_piece(at + 2, "\r\n@h\t");
    at = put_disk_text(at, f.texts.header);
    *at++ = ' ';
    at = put_disk_text(at, f.texts.title);
    at = put_piece(at, "\r\n#h\t@h ");
    __builtin_memcpy(at, kinds[kind].caption, caption_size);
    at = put_piece(at + caption_size, "\r\n#f:c\t");
    at = put_disk_text(at, texts.foot[kind]);
    at = put_piece(at, "\r\n");
    out.took_to(at);
    out.write_disk_form(run.tool_block.text, run.tool_block.length);
    at = put_piece(out.place(), "#c\t");
    // %c: nothing for the NUL character.
    const char color[2] = {s.sub_color[kind], '\0'};
    at = put_disk_form(at, color);
    at = put_piece(at, "\r\n#x\t");
    at = put_disk_text(at, texts.wp_first[kind]);
    at = put_piece(at, "\r\n#y\t");
    at = put_disk_text(at, texts.wp_second[kind]);
    at = put_piece(at, "\r\n@r\t");
    at = put_disk_text(at, f.texts.title);
    at = put_piece(at, "\r\n@f\t");
    at = put_disk_text(at, f.texts.name);
    at = put_piece(at, "\r\n@s\t");
    at = put_disk_text(at, f.texts.pad_base);
    at = put_piece(at, "\r\n");
    out.took_to(at);
    out.write_disk_form(run.key_bar.text, run.key_bar.length);
    out.write_disk_form("\r\n", 2);
}

// The C library's copy, called by name: a size-optimising compiler expands
// the builtin in line a byte at a time, where the library moves a row's
// text a machine word at a time.
extern "C" void* memcpy(void* dst, const void* src, size_t count);

// What the room lines of one menu share, worked out once for the menu.
struct RoomStyle {
    int kind;
    // Conference rooms with @RTNOPT: two pad files a room, one command.
    bool both;
    bool pack;
    char keysep;
    // The existence marks by what is there: without `both` 0 missing and 1
    // present; with it bit 0 the room's pad file and bit 1 its RTN pad file.
    // Each lies in a buffer of ten bytes, so ten can always be copied.
    const char* mark[4];
    uint8_t mark_length[4];
    // The command's start: a tab, the viewer variable and " @s".
    char command[6];
};

RoomStyle room_style(const Settings& s, int kind) {
    RoomStyle style;
    style.kind = kind;
    style.both = kind == kind_conference && s.rtnopt;
    style.pack = s.pack;
    style.keysep = s.keysep;
    const FixedText<9>* marks[4] = {&s.nxmark, &s.exmark, &s.nxmark, &s.nxmark};
    if (style.both) {
        marks[1] = &s.mexmark;
        marks[2] = &s.rexmark;
        marks[3] = &s.bexmark;
    }
    for (int i = 0; i < 4; ++i) {
        style.mark[i] = marks[i]->c_str();
        style.mark_length[i] = static_cast<uint8_t>(marks[i]->length());
    }
    style.command[0] = '\t';
    style.command[1] = kinds[kind].viewer[0];
    style.command[2] = kinds[kind].viewer[1];
    __builtin_memcpy(style.command + 3, " @s", 3);
    return style;
}

// Puts a pad file suffix as a viewer command carries it: the room's ending
// of suffix row `row`, two bytes, or for the RTN row the form of
// rtn_argument_table (three bytes for rooms 1 to 10, two for 11 to 20).
char* put_suffix(char* at, int row, int n) {
    const char* suffix = row == kind_rtn ? rtn_argument_table[n] : RoomSuffixTable[row][n];
    at[0] = suffix[0];
    at[1] = suffix[1];
    if (row == kind_rtn && n <= 10) {
        at[2] = suffix[2];
        return at + 3;
    }
    return at + 2;
}

// The command of room `n`: "\t-\r\n" when its pad file is missing, else
// "\t%s @s%s\r\n" or "\t%s @s%s @s%s\r\n".
[[gnu::always_inline]] inline char* put_command(char* at, const RoomStyle& style, int n, bool missing) {
    if (missing) {
        __builtin_memcpy(at, "\t-\r\n", 4);
        return at + 4;
    }
    __builtin_memcpy(at, style.command, 6);
    at = put_suffix(at + 6, style.both ? kind_conference : style.kind, n);
    if (style.both) {
        __builtin_memcpy(at, " @s", 3);
        at = put_suffix(at + 3, kind_rtn, n);
    }
    at[0] = '\r';
    at[1] = '\n';
    return at + 2;
}

void write_command(TextOutput& out, const RoomStyle& style, int n, bool missing) {
    out.took_to(put_command(out.place(), style, n, missing));
}

void write_room(TextOutput& out, const RoomStyle& style, const TableRow& row, const PadFiles& pads) {
    // Rooms outside 0 to 20 name no pad file and have no key: such a line of
    // the table is not a room and is left out.
    if (row.number < 0 || row.number > 20) return;
    const int n = static_cast<int>(row.number);
    const int there = style.both ? pads.present[0][n] | pads.present[1][n] << 1 : pads.present[style.kind][n];
    const bool missing = there == 0;
    if (missing && style.pack) return;
    // "%c%c%2d %s %s" and the command, put together in one piece: the room
    // lines are most of a full build's menu text, and a formatted print, or
    // a write for each piece, costs several times the copying. Before the
    // text: the key, the separator, the number and the mark (at most 9
    // bytes); after it: the command (a viewer variable and suffixes of at
    // most three bytes each). A text too long for the line is written on
    // its own. No piece holds a line feed (a row is cut at its line feed, a
    // mark is a keyword line's value), so the line is made in its disk
    // form, ending in CR LF, and copied as it is.
    char* at = out.place();
    *at++ = room_key_table[n];
    if (style.keysep) *at++ = style.keysep;  // %c writes nothing for NUL
    __builtin_memcpy(at, room_number_table + 2 * n, 2);
    at[2] = ' ';
    at += 3;
    // The mark's ten bytes in three moves.
    const char* mark = style.mark[there];
    __builtin_memcpy(at, mark, 4);
    __builtin_memcpy(at + 4, mark + 4, 4);
    __builtin_memcpy(at + 8, mark + 8, 2);
    at += style.mark_length[there];
    *at++ = ' ';
    if (row.text_length <= TextOutput::slack - 40) {
        at = static_cast<char*>(memcpy(at, row.text, row.text_length)) + row.text_length;
    } else {
        out.took_to(at);
        out.write_disk_form(row.text, row.text_length);
        return write_command(out, style, n, missing);
    }
    out.took_to(put_command(at, style, n, missing));
}

// "%c%c         @h %s\t:%s%s\n".
void write_link(TextOutput& out, char key_separator, int kind, const ScannedForum& f) {
    char* at = out.place();
    *at++ = kinds[kind].link_key;
    // %c: nothing for the NUL character.
    const char separator[2] = {key_separator, '\0'};
    at = put_disk_form(at, separator);
    at = put_piece(at, "         @h ");
    __builtin_memcpy(at, kinds[kind].caption, caption_size);
    at = put_piece(at + caption_size, "\t:");
    at = put_disk_text(at, f.texts.name);
    at[0] = kinds[kind].label_suffix[0];
    at[1] = kinds[kind].label_suffix[1];
    out.took_to(put_piece(at + 2, "\r\n"));
}

// The work buffers of an @FEXEC entry: a command of 128 bytes whose test
// text grows by at most four replaced values. They lie in the run's shared
// work area while the entries are written.
inline constexpr size_t fexec_room = 511;
struct FexecWork {
    char command[fexec_room + 1];
    char test[fexec_room + 1];
    char after[fexec_room + 1];
    char rest[fexec_room + 1];
};

// Replaces every `name` in `buffer` (room `room`) by `value`; the search
// goes on behind each inserted value, so a value holding the name is not
// replaced again. What does not fit the room is cut. `rest` holds the text
// behind each place while the value goes in.
void replace_all(char* buffer, size_t room, const char* name, const char* value, char (&rest)[fexec_room + 1]) {
    const size_t rest_room = sizeof rest - 1;
    size_t name_length = text::length(name);
    char* at = text::find(buffer, name);
    while (at) {
        text::copy(rest, rest_room, at + name_length);
        char* behind = text::copy(at, room - static_cast<size_t>(at - buffer), value);
        size_t used = static_cast<size_t>(behind - buffer);
        text::copy(behind, room - used, rest);
        if (used >= room) break;
        at = text::find(behind, name);
    }
}

// Which of a forum's @FEXEC files are missing: the conference room menu and
// the RTN menu show the same entries of the same forum, so each file is
// looked up once, for the first of them, and the second takes the answers.
struct FexecTests {
    bool made;
    bool missing[fexec_capacity];
};

void write_fexec_entries(TextOutput& out, const Run& run, const ScannedForum& f, FexecWork& work, FexecTests& tests) {
    const Settings& s = *run.settings;
    const SubMenuTexts& texts = run.sub_texts;
    char* command = work.command;
    char* test = work.test;
    for (int i = 0; i < s.fexec_count; ++i) {
        const char* shown = s.fexec[i]->command.c_str();
        const char* mark = "";
        const char* spacer = "";
        bool missing = false;
        // A command without a file name in parentheses is written as it
        // stands; one with it is worked on in a copy.
        if (texts.fexec_open[i] >= 0) {
            text::copy(command, fexec_room, shown);
            char* open = command + texts.fexec_open[i];
            char* close = command + texts.fexec_close[i];
            shown = command;
            text::copy_at_most(test, fexec_room, open + 1, static_cast<size_t>(close - open - 1));
            if (text::find_byte(test, '@')) {
                replace_all(test, fexec_room, "@l", s.logdir.c_str(), work.rest);
                replace_all(test, fexec_room, "@f", f.entry->name.c_str(), work.rest);
                replace_all(test, fexec_room, "@r", f.scan.title.c_str(), work.rest);
                replace_all(test, fexec_room, "@s", f.pad_base.c_str(), work.rest);
            }
            if (!tests.made) tests.missing[i] = !dos::get_file_attributes(test).ok();
            missing = tests.missing[i];
            mark = missing ? s.nxmark.c_str() : s.fexmark.c_str();
            // The parentheses go; their content stays, references resolved.
            char* after = work.after;
            text::copy(after, fexec_room, close + 1);
            *open = '\0';
            text::append(command, fexec_room, test);
            text::append(command, fexec_room, after);
            spacer = "   ";
        }
        if (missing && s.pack) continue;
        // "%s%c%s%s %s" and "\t-\n" or "\t%s\n": the part before the command
        // (a key, a spacer, a mark of 9 bytes and a label of 40 at most) put
        // together in the stream's buffer, and a command as it stands (128
        // bytes at most) with it.
        static_assert(2 * decltype(ExecEntry::key)::room + 1 + 3 + 2 * decltype(Settings::nxmark)::room + 1 +
                              2 * exec_label_room + 1 + 2 * exec_command_room + 2 <=
                          TextOutput::slack,
                      "an entry with its command as it stands fits the stream's room for a line");
        char* at = out.place();
        at = put_disk_text(at, texts.fexec_key[i]);
        if (s.keysep) *at++ = s.keysep;  // %c writes nothing for NUL
        at = put_disk_form(at, spacer);
        at = put_disk_form(at, mark);
        *at++ = ' ';
        at = put_disk_text(at, texts.fexec_label[i]);
        if (missing) {
            out.took_to(put_piece(at, "\t-\r\n"));
            continue;
        }
        *at++ = '\t';
        if (shown != command) {
            out.took_to(put_piece(put_disk_text(at, texts.fexec_command[i]), "\r\n"));
            continue;
        }
        out.took_to(at);
        out.write(shown);
        out.took_to(put_piece(out.place(), "\r\n"));
    }
    tests.made = true;
}

void write_menu(TextOutput& out, const Run& run, int kind, const ScannedForum& f) {
    write_block_head(out, run, kind, f);
    const RoomStyle style = room_style(*run.settings, kind);
    for (int i = 0; i < f.scan.row_count; ++i) write_room(out, style, f.scan.rows[i], f.pads);
}

}  // namespace

void measure_sub_menu_texts(Run& run) {
    const Settings& s = *run.settings;
    SubMenuTexts& texts = run.sub_texts;
    for (int k = 0; k < 3; ++k) {
        texts.foot[k] = measure_disk_text(s.sub_foot[k].c_str());
        texts.wp_first[k] = measure_disk_text(s.sub_wp[k].first.c_str());
        texts.wp_second[k] = measure_disk_text(s.sub_wp[k].second.c_str());
    }
    for (int i = 0; i < s.fexec_count; ++i) {
        const ExecEntry& e = *s.fexec[i];
        const char* command = e.command.c_str();
        texts.fexec_key[i] = measure_disk_text(e.key.c_str());
        texts.fexec_label[i] = measure_disk_text(e.label.c_str());
        texts.fexec_command[i] = measure_disk_text(command);
        const char* open = text::find_byte(command, '(');
        const char* close = open ? text::find_byte(command, ')') : nullptr;
        const bool test = open && close && close > open;
        texts.fexec_open[i] = static_cast<int16_t>(test ? open - command : -1);
        texts.fexec_close[i] = static_cast<int16_t>(test ? close - command : -1);
    }
}

void write_sub_menus(TextOutput& out, Run& run, LogKind log_kind, ScannedForum& forum) {
    const Settings& s = *run.settings;
    const ScannedForum& f = forum;
    const char sep = s.keysep;
    FexecWork& fexec = run.work.as<FexecWork>();
    FexecTests tests{};
    if (log_kind == LogKind::message) {
        forum.texts = {measure_disk_text(f.entry->name.c_str()), measure_disk_text(f.scan.header.c_str()),
                       measure_disk_text(f.scan.title.c_str()), measure_disk_text(f.pad_base.c_str())};
        write_menu(out, run, kind_conference, f);
        if (!s.rtnopt) write_link(out, sep, kind_rtn, f);
        write_link(out, sep, kind_library, f);
        write_fexec_entries(out, run, f, fexec, tests);
        if (!s.rtnopt) {
            write_menu(out, run, kind_rtn, f);
            write_link(out, sep, kind_conference, f);
            write_link(out, sep, kind_library, f);
            write_fexec_entries(out, run, f, fexec, tests);
        }
    } else {
        write_menu(out, run, kind_library, f);
        write_link(out, sep, kind_conference, f);
        if (!s.rtnopt) write_link(out, sep, kind_rtn, f);
    }
}
