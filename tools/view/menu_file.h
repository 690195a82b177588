// A menu file as a menu program reads it: its blocks, each with its
// variables, directives and entries, and the screen a block makes. The
// bytes stay Shift-JIS here; only the display converts them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

struct Entry {
    std::string shown;    // the text before the tab
    std::string command;  // the text after the tab
    int line = 0;
};

struct Directive {
    std::string name;      // between '#' and the tab: "h", "f:c", "k:F1"
    std::string argument;  // after the tab
    int line = 0;
};

struct Block {
    std::string label;  // empty for the lines before the first label line
    int line = 0;       // the label line's number, 0 for the leading lines
    std::map<char, std::string> variables;  // a later line for a letter wins
    std::vector<Directive> directives;
    std::vector<std::string> actions;  // "&c" lines, the letter alone
    std::vector<Entry> entries;
    // Every line of the block but the label, for the variable check.
    std::vector<std::pair<int, std::string>> lines;

    const Directive* directive(std::string_view name) const;
};

struct MenuFile {
    std::string name;  // as the user gave it, for messages
    std::vector<Block> blocks;
    // Lines that are no valid Shift-JIS: line number and byte offset.
    std::vector<std::pair<int, size_t>> bad_lines;

    // The block a jump to `label` opens: the block of that label, or
    // failing that the first whose label begins with it (`exact` false), or
    // null when neither exists.
    const Block* find(std::string_view label, bool* exact = nullptr) const;
    // The block shown first: "main", else the first block.
    const Block* first() const;
};

// Reads a menu file from its bytes. Lines end in LF, a CR before it is
// dropped.
MenuFile parse_menu(std::string name, std::string_view bytes);

// The largest menu file a menu program could load: a DOS program has the
// 640 KB of conventional memory at most, its own code and data among them.
inline constexpr size_t largest_menu_file = 640 * 1024;

// Reads a menu file from a host path; nothing when it cannot be read, is
// no regular file, or is larger than largest_menu_file (errno says why:
// EFBIG for the last).
std::optional<MenuFile> load_menu(const std::string& host_path, std::string name);

// `text` with each variable reference ('@' and a lower-case letter) that
// `block` defines replaced by its value, in one pass; the bytes of
// double-byte characters are never taken for a reference. `undefined`, when
// given, collects the letters referred to that the block does not define.
std::string fill(const Block& block, std::string_view text, std::string* undefined = nullptr);

// A block's screen, all in Shift-JIS with the references filled.
struct Screen {
    std::string title;    // "[label]"
    std::optional<std::string> caption;  // "#h"
    std::vector<std::string> entries;    // the shown texts, in order
    std::optional<std::string> footer;   // "#f:c" or "#f"
    bool footer_centred = false;         // "#f:c"
    std::optional<std::string> bar;       // "#g:"
    std::optional<std::string> shift_bar; // "#g:SHIFT"
};

Screen make_screen(const Block& block);

// The screen as plain lines: the title, the caption, "--", the entries,
// "--", the footer and the two bars; the parts a block lacks are left out,
// the two "--" lines never.
std::vector<std::string> screen_lines(const Screen& screen);

// The entry that key `c` picks: the first whose shown text begins with it,
// letters in either case.
const Entry* entry_for_key(const Block& block, int c);

}  // namespace view
