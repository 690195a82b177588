// What a run learns of one forum while it takes the forum's two logs: the
// paths its files go by, what the scan of each log found, and which pad
// files its folder holds. The forum's message log comes right before its
// library log, and the library log's scan and sub-menu use what the message
// log's gave, so the run keeps one of these records for the forum it is on.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "common/fixed_text.h"
#include "common/streams.h"
#include "builder/state/settings.h"

// Each entry has two logs, scanned one after the other: the message log
// (the conference rooms), then the library log.
enum class LogKind : uint8_t { message, library };

inline constexpr size_t forum_title_room = 19;
inline constexpr size_t forum_header_room = 119;
// The pad base path: the log's directory (at most a slot's 79 bytes), the
// forum name, a backslash and the forum name again.
inline constexpr size_t pad_base_room = 127;

// The room table holds the header line and at most this many rows.
inline constexpr int table_row_capacity = 29;

// Room numbers 0 to 20 name pad files and have keys in the sub-menus.
inline constexpr int room_count = 21;

struct TableRow {
    long number;         // the room or library number, as the C library reads it
    const char* text;    // the row from its fifth byte on; empty for short rows
    size_t text_length;  // its bytes before the terminator
};

// What the scan of a log found (menu/forum_scan.h). The title and the
// header come from the message log; the rows from the log scanned last, and
// they point into its scan text.
struct ForumScan {
    FixedText<forum_title_room> title;
    FixedText<forum_header_room> header;
    int row_count;
    TableRow rows[table_row_capacity];
};

// Which pad files the forum's folder holds, by suffix row (conference room,
// RTN, library) and room number (menu/sub_menus.h).
struct PadFiles {
    bool present[3][room_count];
};

// The forum's texts that its sub-menus carry, measured once for both its
// logs (menu/sub_menus.h).
struct ForumTexts {
    DiskText name;
    DiskText header;
    DiskText title;
    DiskText pad_base;
};

struct ScannedForum {
    const ForumEntry* entry;
    // The forum's pad files are this path and a suffix; the "@s" line of
    // every sub-menu carries it.
    FixedText<pad_base_room> pad_base;
    ForumScan scan;
    PadFiles pads;
    ForumTexts texts;
};
