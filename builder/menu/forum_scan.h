// The forum log scanner: what a forum's log tells of the forum, found in
// its scan text (scan_text.h) by a few markers at line starts. A message
// log gives the forum title, the forum header and the room table; a library
// log gives its room table. The title and the header make the entry label
// that the main and group menus show.
#pragma once

#include <stddef.h>

#include "builder/state/forum.h"
#include "builder/state/run.h"
#include "builder/state/settings.h"

// Scans the `length` bytes of scan text at `text` (a NUL after them) of a
// log of `entry`, cutting its lines in place, into `found`. A message log's
// scan sets every field, the entry's title and comment taking the place of
// what the log says when they are set; a library log's sets the rows and
// leaves the title and the header of the message log before it. Without
// `with_rooms` (split mode, where no sub-menu is written) no room table is
// looked for and no row is taken.
void scan_forum(char* text, size_t length, LogKind kind, const ForumEntry& entry, bool with_rooms, ForumScan& found);

// The entry label of the forum `found` tells of: "%-10s %s", the title
// padded with blanks to 10 bytes (never cut), a blank and the header,
// bounded to `label`'s room without splitting a double-byte character, as a
// lone lead byte would swallow the tab behind it in NAV.
void make_entry_label(const ForumScan& found, FixedText<log_slot_room>& label);
