// The forum log scanner: finds the forum title, the forum header and the
// room table in a forum's message or library log, leaves the entry label in
// the log slot and, outside split mode, has the forum's sub-menus written.
#pragma once

#include <stddef.h>

#include "platform/dos.h"
#include "builder/state/run_state.h"

// Log kinds as the run driver hands them over.
inline constexpr int message_log = -1;
inline constexpr int library_log = 2;

enum class ScanOutcome {
    scanned,
    companion_unreadable,  // the companion file exists but cannot be opened
    unreadable,            // reading the log or the companion file, or the pad
                           // file search, failed; the run state's
                           // unreadable_input names it
};

// Scans one log slot. `log` is the open log, or null when it could not be
// opened.
[[nodiscard]] ScanOutcome scan_log(LogSlot& slot, const dos::Handle* log, ForumEntry& entry, bool split_mode,
                                   int kind);

// Writes the listing that stands in for a missing log into `dst` (room
// `room`) and gives back its length. `file_name` is the file-name part of
// the log path (the forum name and its "_" or "#").
size_t make_placeholder(char* dst, size_t room, int kind, const char* file_name);

// Forgets the title and header kept from the last message log (a new run).
void reset_scanner();
