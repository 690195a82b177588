// What an entry's command asks of the menu program, step by step, and
// where the DOS paths in it lead on this machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/view/menu_file.h"

namespace view {

enum class StepKind {
    nothing,  // "-"
    action,   // "&m", "&c": what they do on the screen is the menu program's
    jump,     // ":label"
    load,     // "&s" and a menu file
    program,  // "@z" and its arguments: MENUGEN run on one forum
    viewer,   // "@m", "@n", "@o", "@v" or "@q" and the files it is given
    foreign,  // "@z" naming a program that is not MENUGEN: shown, never run
    other,    // any other command line: shown, never run
};

struct Step {
    StepKind kind = StepKind::nothing;
    std::string text;                    // the step with its references filled
    std::string target;                  // jump: the label; load: the DOS path; program, foreign: its DOS path
    std::vector<std::string> arguments;  // program: its arguments; viewer: the DOS paths of its files
};

// Whether a program's DOS path (or bare name) names MENUGEN: its file name
// is MENUGEN, in any case, with no extension, .EXE or .COM. The split-mode
// chain's "@z" is MENUGEN's own path without its extension; a menu file
// from someone else may put anything there.
bool names_menugen(std::string_view dos_path);

// The steps of `command`, which is split at ';'; references are filled from
// `block`.
std::vector<Step> parse_command(const Block& block, std::string_view command);

// Where a DOS path leads through the DOSDRIVE_X mapping.
struct HostFile {
    std::string host;       // the host path, empty when the drive is not mapped
    bool exists = false;
    bool unmapped = false;  // a drive letter with no DOSDRIVE_X, or no current drive
};
HostFile locate(const std::string& dos_path);

// One finding of --check.
struct Finding {
    int line = 0;
    bool error = true;  // false: a note, which does not fail the check
    std::string text;   // Shift-JIS
};

// What the menu program would stumble on in `file`: a file that holds no
// line, jumps to no block, "&s" files that are missing, variables a block
// uses without defining them, lines that are no valid Shift-JIS, and an
// "@z" that runs another program than MENUGEN. A finding of the whole file
// has line 0.
std::vector<Finding> check_menu(const MenuFile& file);

// The findings of one menu file, under the name its loader gave it.
struct CheckedFile {
    std::string name;
    std::vector<Finding> findings;
};

// `file`, read from `host_path`, checked, and then every menu file that
// exists and that an "&s" step of a file checked loads, each checked once:
// the per-forum menu files of the split-mode chain that earlier picks
// wrote, and any other file NAV would load. `file` comes first.
std::vector<CheckedFile> check_with_loaded_files(const MenuFile& file, const std::string& host_path);

// The DOS path of the pad file that a room or library entry of a forum
// sub-menu stands for: the block's "@s" (the pad base path) and the suffix
// of the entry's room number in the row of the block's kind (its label
// ends in _M, _R or _L). Empty for any other entry, and for room 0, which
// has no pad file.
std::string pad_file_of(const Block& block, const Entry& entry);

}  // namespace view
