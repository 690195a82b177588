// Short hints on standard error for a Linux user at a terminal: things the
// DOS programs leave silent because a DOS user would see them at once (no
// drive, a file in the wrong encoding). They are gathered during the run
// and shown after it, and only when standard error is a terminal, so that
// redirected output stays exactly what the program writes on DOS. The
// backend words what it finds in the paths themselves; what a program's run
// notes, and what the files it read hold, the program words itself
// (HintWording). Host-only header.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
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
// are UTF-8 text rather than Shift-JIS, it is gathered among utf8_files().
// The file is looked at with pread, so its position stays where it is. The
// host path is kept for read_path_of.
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

// What a program brings for hints of its own: how it words the notes its
// run leaves (platform/hints.h) and what it found in the files the run
// read. Each program on the host entry may name one in its ProgramAbout
// record (host_about.h).
struct HintWording {
    // Each note, as the run leaves it; called only when hints are wanted.
    void (*note)(uint8_t topic, const char* text, const Handle* file);
    // Once the run is over: paragraphs for the end of the hints, after
    // those added during the run.
    void (*closing)(std::vector<std::string>& paragraphs);
};

// The wording the notes of this process go to; null for none.
void use_hint_wording(const HintWording* wording);

// A paragraph for the hints, after those gathered so far: a first line and
// any further lines after line feeds.
void add_hint(std::string paragraph);

// A file as the program named it and as the host found it.
struct NamedFile {
    std::string dos;
    std::string host;
};

// The files opened for reading whose first bytes are UTF-8 text, each
// once, in the order they were first opened.
const std::vector<NamedFile>& utf8_files();

// The host path of the file open for reading as `handle`; empty when none
// is known.
std::string read_path_of(Handle handle);

// The first bytes of the regular file open as `handle`, enough to tell its
// encoding and its line ends (logs are read 4000 bytes at a time), read
// with pread so that its position stays where it is; empty for anything
// else.
std::string first_bytes_of(Handle handle);

// Pieces of the hints' wording: a path quoted for a POSIX shell; the folder
// and the name of a host path; the folder of a DOS path (without the
// separator after it unless that is a drive's root, "C:\") and its last
// component.
std::string shell_quoted(const std::string& path);
std::string host_folder_of(const std::string& host_path);
std::string host_name_of(const std::string& host_path);
std::string dos_folder_of(const std::string& dos_path);
std::string dos_name_of_path(const std::string& dos_path);

// The hints gathered so far, each line beginning with `program` and ": ".
std::string gathered_hints(const char* program);

// Writes the gathered hints to standard error when hints are wanted.
// Called by the host entry once the program's run is over.
void show_hints(const char* program);

}  // namespace dos::host
