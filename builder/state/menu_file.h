// A menu file written beside the one it replaces. NAV loads the menu file
// whenever it starts, and may start at any moment: however a run ends (it
// fails, it is killed, the machine is reset, another run writes the same
// file meanwhile), the menu file is afterwards the one before or the whole
// new one. The new text goes into a file of its own in the same folder and
// takes the menu file's name only once it is complete and closed:
//
//   refuse a name no DOS kernel creates: nothing is written then;
//   take the folder's turn (platform/replacing.h), so that a run beside
//     this one waits until this one has put its file in place;
//   MENU.~CF there and no MENU.CFG: rename MENU.~CF to MENU.CFG;
//   delete a MENU.$CF left behind, create MENU.$CF new (5Bh), write it,
//     stamp it, close it;
//   rename MENU.$CF over MENU.CFG in one step where the platform has one,
//     and delete a MENU.~CF left behind;
//   where it has none (DOS):
//     delete a MENU.~CF left behind, rename MENU.CFG to MENU.~CF;
//     rename MENU.$CF to MENU.CFG (on failure MENU.~CF back to MENU.CFG);
//     delete MENU.~CF;
//   give the turn back.
//
// Until the last rename the menu file is the one before; a failure at any
// step puts it back and deletes the new file. A run cut off between the
// renames of DOS leaves the old file as MENU.~CF beside a complete
// MENU.$CF; the next run puts it back before anything else. Both names are
// the menu file's own name (its first eight bytes) with '$' or '~' and the
// first two characters of its extension as the extension ("MENU" gives
// "MENU.$" and "MENU.~"), so each menu file has its own pair, valid 8.3
// names in its folder. The new file is always made new, so no mode,
// attribute or link of a file left under its name reaches the menu file.
// The disk needs room for the new file while the old one is still there.
//
// A device (C:\NAV\NUL, PRN) is written in place, as is a menu file whose
// own name is one of the pair, and one in a folder where no file of the
// pair can be made beside it (the old file is then emptied first, as a
// plain create does). Where the platform has no one-step replacement, a
// MENU.~CF that cannot be cleared away (a folder of that name) leaves the
// old file nowhere to wait: it is deleted right before the new one takes
// its name, and should that rename fail, the new file stays as MENU.$CF. A
// name that is a folder or a read-only file cannot be created at all.
#pragma once

#include <stdint.h>

#include "common/fixed_text.h"
#include "platform/dos.h"
#include "platform/replacing.h"

struct MenuFile {
    const char* path;  // the menu file
    dos::Handle handle;
    bool in_place;  // written under its own name: nothing to put in place
    dos::FolderTurn turn;
    // The pair beside the menu file: its path with the mark's place, which
    // each step sets to the name it needs. Room for the longest menu file
    // path (@OUTFILE holds 99 bytes) and the two bytes a name without an
    // extension gains.
    FixedText<99 + 2> pair;
    uint8_t mark_at;
};

// Opens a new menu file for `path`, which must stay valid until the file
// is put in place or discarded. False when no file can be written there
// (a name no DOS kernel creates among the causes), and nothing is written:
// the caller writes the menu to standard output then.
[[nodiscard]] bool create_menu_file(MenuFile& file, const char* path);

// After the last write went out whole: gives the new file `stamp` when it
// is not null (DOS keeps a stamp set on an open handle when it is closed),
// closes it and puts it in place of the old one. False when any step
// failed; the menu file is then the one before.
[[nodiscard]] bool put_menu_file_in_place(MenuFile& file, const dos::FileStamp* stamp);

// Closes the new file and deletes it, leaving the menu file before it as it
// was (a menu file written in place keeps what reached it).
void discard_menu_file(MenuFile& file);
