// The scan text of a forum log, the bytes the scanner reads (forum_scan.h):
// a leading line feed, so that a marker at the very start is found like any
// other line start; for a message log the text of the forum's companion
// file; the log's text, or the placeholder listing that stands in for a log
// that could not be opened; and a NUL. And the paths of the forum's other
// files, which derive from the log's path alone.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/dos.h"
#include "builder/state/forum.h"
#include "builder/state/run.h"
#include "builder/state/work_area.h"

enum class ScanOutcome : uint8_t {
    scanned,
    companion_unreadable,  // the companion file exists but cannot be opened
    unreadable,            // reading the log or the companion file, or the pad
                           // file search, failed
};

struct [[nodiscard]] ScanText {
    ScanOutcome outcome;
    uint16_t length;  // the bytes before the NUL, the leading line feed included
    // The input that failed: the companion file, or the file whose reading
    // broke off. Null for `scanned`.
    const char* input;
};

// The pad base path of the forum whose log `log_path` names (@LOGDIR, a
// backslash, the forum name and "_" or "#"): the log's folder, in the split
// log style the forum name and a backslash, and the forum name, cut at the
// room.
void make_pad_base(FixedText<pad_base_room>& pad_base, const char* log_path, bool split_log_style);

// Puts the scan text of the log at `log_path` into `buffer`, which holds
// log_buffer_size bytes, and gives back its length. `log` is the open log,
// or null when it could not be opened. A message log's text has the text
// of the companion file before it, when that exists: the pad base path and
// "~O", a path made in `work`. Each file is read with a single read of at
// most 4000 bytes.
ScanText read_scan_text(char* buffer, LogKind kind, const dos::Handle* log, const char* log_path,
                        const char* pad_base, WorkArea& work);

// Writes the listing that stands in for a missing log into `dst` (room
// `room`) and gives back its length. `file_name` is the file-name part of
// the log path (the forum name and its "_" or "#").
size_t make_placeholder(char* dst, size_t room, LogKind kind, const char* file_name);
