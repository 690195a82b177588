// Turns and the one-step replacement of platform/replacing.h on DOS: one
// program runs at a time, so there is no one to take turns with, and 56h
// never replaces a name that is taken.
#include "platform/replacing.h"

namespace dos {

FolderTurn take_folder_turn(const char*) { return FolderTurn{-1}; }

void end_folder_turn(FolderTurn) {}

Status replace_file(const char*, const char*) { return {Error::invalid_function}; }

}  // namespace dos
