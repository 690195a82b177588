// A menu file written beside the one it replaces. NAV loads the menu file
// whenever it starts, so a run that fails halfway (a full disk, a companion
// file that cannot be opened, memory run out) must leave the file before it
// whole. The new text goes into a file of its own in the same folder and
// takes the menu file's name only once it is complete and closed:
//
//   create MENU.$CF, write it, stamp it, close it;
//   delete a MENU.~CF left behind, rename MENU.CFG to MENU.~CF;
//   rename MENU.$CF to MENU.CFG (on failure MENU.~CF back to MENU.CFG);
//   delete MENU.~CF.
//
// Until the last rename the menu file is the one before; a failure at any
// step puts it back and deletes the new file. Both names are the menu
// file's own name (its first eight bytes) with '$' or '~' and the first
// two characters of its extension as the extension ("MENU" gives "MENU.$"
// and "MENU.~"), so each menu file has its own pair, valid 8.3 names in
// its folder, and a pair left by a run that was cut off is overwritten or
// deleted by the next. The disk needs room for the new file while the old
// one is still there.
//
// A device (C:\NAV\NUL, PRN) is written in place, as is a menu file whose
// own name is one of the pair, and one in a folder where no file can be
// made beside it (the old file is then emptied first, as a plain create
// does). A name that is a folder or a read-only file cannot be created at
// all.
#pragma once

#include "platform/dos.h"

struct MenuFile {
    const char* path;  // the menu file
    dos::Handle handle;
    bool in_place;  // written under its own name: nothing to put in place
};

// Opens a new menu file for `path`, which must stay valid until the file
// is put in place or discarded. False when no file can be written there:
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
