// The record of one MENUGEN run: the log slot list, the heap blocks, the
// menu stream, the forum being scanned and the work area. The run driver
// takes a fresh record at the start of a run, fills it step by step and
// hands it by reference to the steps it calls; the settings it points at
// are read-only once the keyword file has been read.
#pragma once

#include <stdint.h>

#include "platform/dos.h"
#include "common/fixed_text.h"
#include "builder/state/forum.h"
#include "builder/state/menu_file.h"
#include "builder/state/settings.h"
#include "builder/state/work_area.h"
#include "common/streams.h"

inline constexpr int log_slot_count = 128;
inline constexpr size_t log_slot_room = 79;

// One log slot: a log path before its scan, the label the scan leaves in it
// afterwards.
struct LogSlot {
    FixedText<log_slot_room> text;
    const ForumEntry* entry;
    LogKind kind;
    // The path did not fit the slot; the log is then treated as missing
    // rather than opened under a cut name.
    bool path_cut;
};

// Sizes of the run's heap blocks.
// The tool block and the function-key bar text are kept in their disk form
// (CR LF), since every menu block copies them.
inline constexpr uint16_t tool_block_size = 1200;
// Room for both bars and twenty "#k:F" lines with full 127-byte commands,
// each line ending in CR LF, and the terminator (menu_blocks.cpp checks it).
inline constexpr uint16_t key_bar_size = 2931;
// The leading line feed, 4000 bytes of companion text, 4000 bytes of log
// text and the terminator.
inline constexpr uint16_t scan_text_part = 4000;
inline constexpr uint16_t log_buffer_size = 1 + scan_text_part + scan_text_part + 1;
inline constexpr uint16_t menu_buffer_size = 4000;
// The menu stream's block: its buffer and the room past it that the menu
// writers put their lines together in (TextOutput::place).
inline constexpr uint16_t menu_block_size = menu_buffer_size + TextOutput::slack;

// A text of a heap block, made once and copied into many menu blocks.
struct BlockText {
    char* text;
    uint16_t length;
};

// The menu stream: the menu file, or standard output when the file cannot
// be created; fully buffered either way.
struct MenuStream {
    TextOutput out;
    char* buffer;  // the stream's heap block; null while it is closed
    bool to_file;  // false when the menu text goes to standard output
    MenuFile file;  // while `to_file`: the new menu file being written
};

// The settings' texts that every forum's sub-menus carry, measured once a
// run (menu/sub_menus.h).
struct SubMenuTexts {
    DiskText foot[3];
    DiskText wp_first[3];
    DiskText wp_second[3];
    DiskText fexec_key[fexec_capacity];
    DiskText fexec_label[fexec_capacity];
    DiskText fexec_command[fexec_capacity];
    // Where the test text of an @FEXEC command lies: the offsets of its '('
    // and of the command's first ')', which comes after it; -1 for a
    // command without one, written as it stands.
    int16_t fexec_open[fexec_capacity];
    int16_t fexec_close[fexec_capacity];
};

struct Run {
    // The configuration, set once the keyword file has been read.
    const Settings* settings;
    // Argument 0, the program's own path.
    const char* program_path;
    // The menu file the run writes: @OUTFILE, or the per-forum file of a
    // single-forum rebuild (empty when its name names no file).
    const char* menu_path;
    FixedText<decltype(Settings::outfile)::room> forum_menu_path;
    // Stands in for a forum that a rebuild names and the keyword file does
    // not configure.
    ForumEntry unconfigured;

    // @CFGSTYL is "SPLIT": the full build's menus make NAV run MENUGEN for
    // the forum picked, and no sub-menu is written.
    bool split_mode;
    // @LOGSTYLE holds "SPLIT": the pad files lie in a folder of each forum's.
    bool split_log_style;

    int slots_used;

    BlockText tool_block;
    BlockText key_bar;
    SubMenuTexts sub_texts;
    char* log_buffer;
    MenuStream menu;

    // The forum whose logs are being scanned.
    ScannedForum forum;

    // Last, the storage that a fresh record does not clear: the slots, each
    // written before it is read (the first `slots_used` of them), and the
    // work area, which keeps what the phase before left (work_area.h).
    LogSlot slots[log_slot_count];
    WorkArea work;
};

// The run's record, every field zero but the program's path (argument 0):
// the start of a run. It lies in static storage, as the DOS stack holds
// 2 KB; only the run driver takes it, and hands it on.
Run& begin_run(const char* program_path);

// Appends the message log and library log slots of one entry, the paths
// formed from @LOGDIR and `name`.
void add_slot_pair(Run& run, const ForumEntry* entry, const char* name);

// Flushes and closes `menu` and gives its buffer back. With `put_in_place`
// a menu file written whole takes the place of the one before it, given
// `stamp` first when that is not null; otherwise, or when it was not
// written whole, the new file is deleted and the one before stays (see
// menu_file.h). True when every byte of the menu reached the menu file or
// standard output; false when a write failed or came back short (a full
// disk) or the file could not be closed or put in place.
[[nodiscard]] bool close_menu_stream(MenuStream& menu, bool put_in_place, const dos::FileStamp* stamp = nullptr);
