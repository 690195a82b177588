// The state of one MENUGEN run: the log slot list, the heap blocks and the
// flags that say what kind of run this is; and the menu stream the run
// writes. The run driver fills the state and calls the writers, which read
// it and write to the stream they are handed.
#pragma once

#include <stdint.h>

#include "platform/dos.h"
#include "common/fixed_text.h"
#include "builder/state/forum.h"
#include "builder/state/menu_file.h"
#include "builder/state/settings.h"
#include "common/streams.h"

inline constexpr int log_slot_count = 128;
inline constexpr size_t log_slot_room = 79;

// One log slot: a log path before its scan, the label the scanner leaves
// in it afterwards.
struct LogSlot {
    FixedText<log_slot_room> text;
    ForumEntry* entry;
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

struct RunState {
    bool split_mode;
    bool single_forum;
    // @LOGSTYLE holds "SPLIT": the pad files lie in a folder of each forum's.
    bool split_log_style;

    int slots_used;
    LogSlot slots[log_slot_count];

    char* tool_block;
    char* key_bar;
    uint16_t tool_block_length;
    uint16_t key_bar_length;
    char* log_buffer;

    // The forum whose logs are being scanned.
    ScannedForum forum;
};

// The menu stream: the menu file, or standard output when the file cannot
// be created; fully buffered either way.
struct MenuStream {
    TextOutput out;
    char* buffer;  // the stream's heap block; null while it is closed
    bool to_file;  // false when the menu text goes to standard output
    MenuFile file;  // while `to_file`: the new menu file being written
};

RunState& run_state();

// Every field back to zero: the start of a run.
void reset_run_state();

// Appends the message log and library log slots of one entry, the paths
// formed from @LOGDIR and `name`.
void add_slot_pair(ForumEntry* entry, const char* name);

// Flushes and closes `menu` and gives its buffer back. With `put_in_place`
// a menu file written whole takes the place of the one before it, given
// `stamp` first when that is not null; otherwise, or when it was not
// written whole, the new file is deleted and the one before stays (see
// menu_file.h). True when every byte of the menu reached the menu file or
// standard output; false when a write failed or came back short (a full
// disk) or the file could not be closed or put in place.
[[nodiscard]] bool close_menu_stream(MenuStream& menu, bool put_in_place, const dos::FileStamp* stamp = nullptr);
