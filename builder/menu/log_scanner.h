// The forum log scanner: finds the forum title, the forum header and the
// room table in a forum's message or library log, leaves the entry label in
// the log slot and, outside split mode, has the forum's sub-menus written.
#pragma once

#include <stddef.h>

#include "platform/dos.h"
#include "builder/state/run_state.h"
#include "common/streams.h"

enum class ScanOutcome {
    scanned,
    companion_unreadable,  // the companion file exists but cannot be opened
    unreadable,            // reading the log or the companion file, or the pad
                           // file search, failed
};

struct [[nodiscard]] ScanResult {
    ScanOutcome outcome;
    // The input that failed: the companion file, or the file or search
    // pattern whose reading broke off. Null for `scanned`.
    const char* input;
};

// Scans the log of one slot, of the slot's kind and for the slot's entry,
// and outside split mode writes the forum's sub-menus to `menu`. `log` is
// the open log, or null when it could not be opened.
ScanResult scan_log(LogSlot& slot, const dos::Handle* log, bool split_mode, TextOutput& menu);

// Writes the listing that stands in for a missing log into `dst` (room
// `room`) and gives back its length. `file_name` is the file-name part of
// the log path (the forum name and its "_" or "#").
size_t make_placeholder(char* dst, size_t room, LogKind kind, const char* file_name);

// Forgets the title and header kept from the last message log (a new run).
void reset_scanner();
