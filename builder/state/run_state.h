// The state of one MENUGEN run: the log slot list, the heap blocks, the
// menu stream and the flags that say what kind of run this is. The run
// driver fills it and calls the writers; the writers read it and write to
// its menu stream.
#pragma once

#include <stdint.h>

#include "platform/dos.h"
#include "common/fixed_text.h"
#include "builder/state/settings.h"
#include "common/streams.h"

inline constexpr int log_slot_count = 128;
inline constexpr size_t log_slot_room = 79;

// One log slot: a log path before its scan, the label the scanner leaves
// in it afterwards.
struct LogSlot {
    FixedText<log_slot_room> text;
    ForumEntry* entry;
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
// The longest name of an input that can fail to be read: the pad file
// search pattern of a forum.
inline constexpr size_t input_name_room = 160;

struct RunState {
    bool launch;
    bool split_mode;
    bool single_forum;
    bool up_to_date_tested;
    int up_to_date;  // 1 up to date, 0 stale, -1 undecided
    dos::FileStamp stamp;

    TextOutput menu;
    bool menu_to_file;  // false when the menu text goes to standard output

    int entry_count;
    int slots_used;
    LogSlot slots[log_slot_count];

    char* tool_block;
    char* key_bar;
    uint16_t tool_block_length;
    uint16_t key_bar_length;
    char* log_buffer;
    char* menu_buffer;

    // Argument 0, the program's own path.
    const char* program_path;

    // The file or search pattern whose reading broke off, for the message
    // that ends the run.
    FixedText<input_name_room> unreadable_input;
};

RunState& run_state();

// Every field back to zero: the start of a run.
void reset_run_state();

// Appends the message log and library log slots of one entry, the paths
// formed from @LOGDIR and `name`.
void add_slot_pair(ForumEntry* entry, const char* name);

// Flushes and closes the menu stream and gives its buffer back. True when
// every byte of the menu reached the menu file or standard output; false
// when a write failed or came back short (a full disk) or the file could
// not be closed.
[[nodiscard]] bool close_menu_stream();
