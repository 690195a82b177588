#include "builder/menu/menu_blocks.h"

#include "common/format.h"
#include "builder/state/run.h"
#include "common/text.h"

namespace {

// The program path that "@z" shows is bounded like a DOS path, so the tool
// block always fits its 1200 bytes whole.
inline constexpr size_t program_path_room = 127;

// A label's cell is " |", the label padded with blanks to the width, "|".
struct BarLayout {
    size_t label_width;
    int group_size;
    const char* line_start;
    const char* separator;
    const char* empty_cell;
    const char* line_end;
};

constexpr BarLayout layout_444{5, 4, " ", "  ", " |     |", " |     | |     |"};
constexpr BarLayout layout_55{6, 5, "   ", "   ", " |      |", ""};

// The longest texts the two blocks can get, in their disk form and with
// every setting at its room, must fit their blocks.
constexpr size_t bar_line_length(const BarLayout& l) {
    size_t n = __builtin_strlen(l.line_start) + __builtin_strlen(l.line_end);
    for (int i = 0; i < 10; ++i) {
        if (i > 0 && i % l.group_size == 0) n += __builtin_strlen(l.separator);
        n += __builtin_strlen(l.empty_cell) > l.label_width + 3 ? __builtin_strlen(l.empty_cell) : l.label_width + 3;
    }
    return n;
}
constexpr size_t longest_key_bar() {
    size_t bar = bar_line_length(layout_444) > bar_line_length(layout_55) ? bar_line_length(layout_444)
                                                                           : bar_line_length(layout_55);
    size_t n = sizeof("#g:\t") - 1 + bar + 2 + sizeof("#g:SHIFT\t") - 1 + bar + 2;
    for (int key = 1; key <= 20; ++key) n += sizeof("#k:F\t") - 1 + (key < 10 ? 1 : 2) + 127 + 2;
    return n;
}
static_assert(longest_key_bar() + 1 <= key_bar_size, "the function-key bar text fits its block");
constexpr size_t longest_tool_block() {
    // Fourteen "@x\t" lines and "#b\t", "&c", each ending in CR LF.
    return 14 * 5 + 5 + 4 + 1 + decltype(Settings::tmpdir)::room + decltype(Settings::navcfg)::room +
           decltype(Settings::editor)::room + decltype(Settings::pager)::room + decltype(Settings::logdir)::room +
           decltype(Settings::paddir)::room + decltype(Settings::downdir)::room + decltype(Settings::mesview)::room +
           decltype(Settings::rtnview)::room + decltype(Settings::libview)::room + decltype(Settings::filer)::room +
           decltype(Settings::outfile)::room + 127 + decltype(Settings::keyword_file)::room;
}
static_assert(longest_tool_block() + 1 <= tool_block_size, "the tool block fits its block");

// The bar of keys first_key to first_key + 9 (counted from 1) at `at`;
// gives back the byte after it.
char* put_bar_line(char* at, const BarLayout& layout, int first_key, int count, const FunctionKeyEntry* table) {
    at = text::put(at, layout.line_start);
    for (int i = 0; i < 10; ++i) {
        if (i > 0 && i % layout.group_size == 0) at = text::put(at, layout.separator);
        int key = first_key + i;
        if (key <= count) {
            *at++ = ' ';
            *at++ = '|';
            // The label, cut to the width, and blanks to fill it.
            char* const cell_end = at + layout.label_width;
            for (const char* label = table[key - 1].label.c_str(); *label && at < cell_end;) *at++ = *label++;
            while (at < cell_end) *at++ = ' ';
            *at++ = '|';
        } else {
            at = text::put(at, layout.empty_cell);
        }
    }
    return text::put(at, layout.line_end);
}

// The lines of the main and group menus are put together in a line buffer
// on the stack, in their disk form, and written in one piece: a formatted
// print, or a write for each piece, costs several times the copying. No
// piece holds a line feed (each is a keyword line's value or a label cut at
// its line's end), so each line is made ending in CR LF. The longest is an
// entry line in split mode.
inline constexpr size_t entry_line_room =
    decltype(ForumEntry::key)::room + 2 + log_slot_room + 1 + sizeof("&m;@z /F") - 1 +
    decltype(ForumEntry::name)::room + sizeof(" /G") - 1 + decltype(Settings::splitcfg)::room +
    sizeof(" /L") - 1 + decltype(Settings::logdir)::room + sizeof(";&s") - 1 + decltype(Settings::splitcfg)::room +
    decltype(ForumEntry::name)::room + sizeof(".CFG;:") - 1 + decltype(ForumEntry::name)::room + sizeof("_M\r\n") - 1;
// "%s%c %s\t%s\n" of a command entry.
inline constexpr size_t exec_line_room =
    decltype(ExecEntry::key)::room + 2 + exec_label_room + 1 + exec_command_room + 2;
static_assert(exec_line_room <= entry_line_room, "a command entry's line fits the line buffer");
// The command entry lines are made in the log buffer, which the scans no
// longer need: the @GEXEC lines, the same in every group menu, once.
static_assert(gexec_capacity * exec_line_room <= log_buffer_size && mexec_capacity * exec_line_room <= log_buffer_size,
              "the command entry lines fit the log buffer");

// Copies `s` to `at`, measured and moved as a block, and gives back the
// byte after it.
char* put_block(char* at, const char* s) {
    const size_t n = __builtin_strlen(s);
    __builtin_memcpy(at, s, n);
    return at + n;
}

// "%s%c %s\t": the start of every entry line.
char* put_entry_start(char* at, const char* key, const char* label, char key_separator) {
    at = text::put(at, key);
    if (key_separator) *at++ = key_separator;  // %c writes nothing for NUL
    *at++ = ' ';
    at = put_block(at, label);
    *at++ = '\t';
    return at;
}

// "%s%c %s\t&m;@z /F%s /G%s /L%s;&s%s%s.CFG;:%s_M\n" in split mode, else
// "%s%c %s\t:%s_M\n".
void write_entry_line(TextOutput& out, const Settings& s, const ForumEntry& entry, const char* label, bool split) {
    const char* name = entry.name.c_str();
    char line[entry_line_room];
    char* at = put_entry_start(line, entry.key.c_str(), label, s.keysep);
    if (split) {
        at = text::put(at, "&m;@z /F");
        at = text::put(at, name);
        at = text::put(at, " /G");
        at = put_block(at, s.splitcfg.c_str());
        at = text::put(at, " /L");
        at = put_block(at, s.logdir.c_str());
        at = text::put(at, ";&s");
        at = put_block(at, s.splitcfg.c_str());
        at = text::put(at, name);
        at = text::put(at, ".CFG;");
    }
    *at++ = ':';
    at = text::put(at, name);
    at = text::put(at, "_M\r\n");
    out.write_disk_form(line, static_cast<size_t>(at - line));
}

// "%s%c %s\t%s\n" for each entry, one after the other from `block`; gives
// back their length.
size_t put_exec_lines(char* block, ExecEntry* const* list, int count, char key_separator) {
    char* at = block;
    for (int i = 0; i < count; ++i) {
        at = put_entry_start(at, list[i]->key.c_str(), list[i]->label.c_str(), key_separator);
        at = put_block(at, list[i]->command.c_str());
        *at++ = '\r';
        *at++ = '\n';
    }
    return static_cast<size_t>(at - block);
}

// The program path that "@z" shows, in the run's shared work area while
// the tool block is made.
struct ToolBlockWork {
    FixedText<program_path_room> z;
};

}  // namespace

void build_tool_block(Run& run) {
    const Settings& s = *run.settings;
    // "@z" is the path without its extension: the cut is made at the first
    // dot of the file name, so a directory whose name holds a dot does not
    // lose the rest of the path.
    FixedText<program_path_room>& z = run.work.as<ToolBlockWork>().z;
    z.assign(run.program_path);
    char* name = z.data;
    for (char* p = z.data; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    if (char* dot = text::find_byte(name, '.')) *dot = '\0';
    char* const block = run.tool_block.text;
    size_t n = fmt::format_to(block, tool_block_size - 1,
                   "@t\t%s\n@c\t%s\n@e\t%s\n@q\t%s\n@l\t%s\n@p\t%s\n@d\t%s\n@m\t%s\n@n\t%s\n@o\t%s\n@w\t%s\n"
                   "@u\t%s\n@z\t%s\n@g\t%s\n#b\t%c\n&c\n",
                   s.tmpdir.c_str(), s.navcfg.c_str(), s.editor.c_str(), s.pager.c_str(), s.logdir.c_str(),
                   s.paddir.c_str(), s.downdir.c_str(), s.mesview.c_str(), s.rtnview.c_str(), s.libview.c_str(),
                   s.filer.c_str(), run.menu_path, z.c_str(), s.keyword_file.c_str(), s.cursor);
    if (n > tool_block_size - 1) n = tool_block_size - 1;
    run.tool_block.length = static_cast<uint16_t>(disk_form(block, n, tool_block_size - 1));
}

void build_key_bar(Run& run, const FunctionKeyEntry* table, int count) {
    const BarLayout& layout = text::starts_with(run.settings->funckey.c_str(), "4+4+4") ? layout_444 : layout_55;
    int shown = count < 20 ? count : 20;

    // The text is made in its disk form, as no piece holds a line feed (the
    // labels and commands are keyword lines' values); its longest form fits
    // the block (longest_key_bar above).
    char* const bar = run.key_bar.text;
    char* at = text::put(bar, "#g:\t");
    at = put_bar_line(at, layout, 1, shown, table);
    at = text::put(at, "\r\n#g:SHIFT\t");
    at = put_bar_line(at, layout, 11, shown, table);
    at = text::put(at, "\r\n");
    for (int key = 1; key <= 20; ++key) {
        // "#k:F%d\t%s\n".
        at = text::put(at, "#k:F");
        if (key >= 10) *at++ = static_cast<char>('0' + key / 10);
        *at++ = static_cast<char>('0' + key % 10);
        *at++ = '\t';
        if (key <= shown) at = put_block(at, table[key - 1].command.c_str());
        *at++ = '\r';
        *at++ = '\n';
    }
    *at = '\0';
    run.key_bar.length = static_cast<uint16_t>(at - bar);
}

void write_group_and_main_menus(TextOutput& out, Run& run) {
    const Settings& s = *run.settings;
    const BlockText& tool_block = run.tool_block;

    if (s.member_pool_count > 0) {
        int entry = s.forum_count;
        char* const gexec = run.log_buffer;
        const size_t gexec_length = put_exec_lines(gexec, s.gexec, s.gexec_count, s.keysep);
        for (int g = 0; g < s.group_count; ++g) {
            const GroupEntry& group = *s.groups[g];
            out.print(":GROUPE%d\n", g);
            out.write_disk_form(tool_block.text, tool_block.length);
            out.print("#c\t%c\n#x\t%s\n#y\t%s\n@r\t:GROUPE%d\n", s.maincolor, s.mainwp.first.c_str(),
                      s.mainwp.second.c_str(), g);
            for (int m = 0; m < group.member_count; ++m, ++entry) {
                const ForumEntry& member = group.members[m];
                const char* label = run.slots[2 * entry].text.c_str();
                if (run.split_mode) write_entry_line(out, s, member, label, true);
                else {
                    // "%s%c %s\t:%s_\n".
                    char line[entry_line_room];
                    char* at = put_entry_start(line, member.key.c_str(), label, s.keysep);
                    *at++ = ':';
                    at = text::put(at, member.name.c_str());
                    at = text::put(at, "_\r\n");
                    out.write_disk_form(line, static_cast<size_t>(at - line));
                }
            }
            out.write_disk_form(gexec, gexec_length);
        }
    }

    out.write(":main\n");
    out.write_disk_form(tool_block.text, tool_block.length);
    out.print("#c\t%c\n#x\t%s\n#y\t%s\n#f:c\t%s\n", s.maincolor, s.mainwp.first.c_str(), s.mainwp.second.c_str(),
              s.mainfoot.c_str());
    build_key_bar(run, s.mainf, s.mainf_count);
    out.write_disk_form(run.key_bar.text, run.key_bar.length);
    for (int i = 0; i < s.forum_count; ++i)
        write_entry_line(out, s, *s.forums[i], run.slots[2 * i].text.c_str(), run.split_mode);
    for (int g = 0; g < s.group_count; ++g)
        out.print("%s%c %s\t:GROUPE%d\n", s.groups[g]->key.c_str(), s.keysep, s.groups[g]->title.c_str(), g);
    out.write_disk_form(run.log_buffer, put_exec_lines(run.log_buffer, s.mexec, s.mexec_count, s.keysep));
}
