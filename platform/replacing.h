// What a platform offers a program that replaces a file by writing a new
// one beside it and renaming that into the old one's place
// (builder/state/menu_file.h): a turn at a folder, so that runs at the same
// time on one machine do not share the new file's name, and one step that
// gives the new file the old one's name.
//
// DOS runs one program at a time, and its rename (56h) never replaces a
// name that is taken: the DOS backend takes no turns and has no such step,
// and a program falls back on renames of its own. The host backend has
// both. Neither changes a byte the program writes.
//
// Only GCC's own freestanding headers are used here, as in dos.h.
#pragma once

#include "platform/outcomes.h"

namespace dos {

// A run's turn at one folder, from take_folder_turn to end_folder_turn.
// Its value is the backend's own (on the host, the descriptor that holds
// the lock); `held` is -1 for a turn that holds nothing.
struct FolderTurn {
    int held;
};

// Waits until no other process holds the turn at the folder that the file
// `path` lies in (a DOS path, as the file services take it), then takes
// it; the process ending gives it back, however it ends. A folder that
// cannot be locked (a path that leads to none, a file system without
// locks) and a backend that has no other processes give a turn that holds
// nothing, and the caller goes on without one.
FolderTurn take_folder_turn(const char* path);

// Gives the turn back; a turn that holds nothing is passed over.
void end_folder_turn(FolderTurn turn);

// Gives the file `from` the name `to`, replacing the file that has it, in
// one step: at every moment `to` names either the old file or the new one,
// whatever becomes of the process. The new file takes on the old one's
// permissions where the system keeps any, as it would had the old file been
// emptied and written again. A `to` that names no file yet is given as
// rename_file gives it (dos.h). Error::invalid_function where the system
// has no such step, as DOS has none.
Status replace_file(const char* from, const char* to);

}  // namespace dos
