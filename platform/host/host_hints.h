// Short hints on standard error for a Linux user at a terminal: things the
// DOS programs leave silent because a DOS user would see them at once (no
// drive, a file in the wrong encoding). They are gathered during the run
// and shown after it, and only when standard error is a terminal, so that
// redirected output stays exactly what the program writes on DOS.
// Host-only header.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>

#include "platform/host/host_paths.h"

namespace dos::host {

// Standard error is a terminal: hints are gathered and shown. Decided once
// per process.
bool hints_wanted();

// A DOS path named a drive that no DOSDRIVE_X maps. One hint per drive.
void hint_unmapped_drive(std::string_view dos_path);

// map_dos_path for a service, with the hint above when the path names a
// drive that is not mapped. The mapping itself gives no hints.
MappedPath map_for_service(std::string_view dos_path);

// A path without a drive letter could not be reached because the current
// folder lies in no drive. One hint per run, which says which folder to
// map; when the path is a name that the current folder holds, it says so.
void hint_no_current_drive(std::string_view dos_path);

// A file was opened for reading as descriptor `fd`: when its first bytes
// are UTF-8 text rather than Shift-JIS, it is gathered for a hint with the
// conversion. The file is looked at with pread, so its position stays
// where it is. The host path is kept for a later note on the same
// descriptor (platform/hints.h).
void note_opened_for_reading(int fd, std::string_view dos_path, const std::string& host_path);

// An entry that exists could not be opened for reading: the host refused
// with errno `error_number`, or (0) it is a folder or neither a file nor a
// device. One hint per entry.
void hint_cannot_open(std::string_view dos_path, const std::string& host_path, int error_number);

// True when `bytes` hold at least one non-ASCII character and are valid
// UTF-8 throughout, which Shift-JIS text with Japanese in it never is in
// practice. With `cut_at_end` a character cut off by the end of the bytes
// still counts as valid.
bool looks_like_utf8_text(const unsigned char* bytes, size_t count, bool cut_at_end);

// The hints gathered so far, each line beginning with `program` and ": ".
std::string gathered_hints(const char* program);

// Writes the gathered hints to standard error when hints are wanted.
// Called by the host entry once the program's run is over.
void show_hints(const char* program);

}  // namespace dos::host
