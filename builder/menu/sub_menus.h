// The forum sub-menus: the conference room menu, the RTN menu and the
// library menu, with their existence marks, viewer commands, links and
// @FEXEC entries.
#pragma once

#include "builder/state/run_state.h"
#include "builder/state/settings.h"
#include "common/streams.h"

// The room table holds the header line and at most this many rows.
inline constexpr int table_row_capacity = 29;

struct TableRow {
    long number;         // the room or library number, as the C library reads it
    const char* text;    // the row from its fifth byte on; empty for short rows
    size_t text_length;  // its bytes before the terminator
};

// Writes the sub-menus for one log of the forum `entry` to `out`. For a
// message log the forum's pad files are searched first. Gives back null;
// or, when that search breaks off with an error, writes nothing and gives
// back the search pattern.
[[nodiscard]] const char* write_sub_menus(TextOutput& out, LogKind log_kind, const char* title, const char* header,
                                          const TableRow* rows, int row_count, const char* pad_base,
                                          const ForumEntry& entry);
