// Hints beside the DOS services: what a caller tells the platform that no
// DOS function stands for. A backend may use a hint to spare work or to
// help a user at a terminal; none changes a byte that a run writes. The DOS
// backend takes each as nothing.
//
// Only GCC's own freestanding headers are used here, as in dos.h.
#pragma once

#include <stdint.h>

#include "platform/outcomes.h"

namespace dos {

struct FindData;  // platform/dos.h
using Handle = uint16_t;  // platform/dos.h

// What a directory search is asked to fill in each record it finds. DOS
// reads every field from the directory entry at no cost; the host backend
// has to look each entry up apart from the folder listing for its stamp and
// size, so a caller that reads only the names says so.
enum class FindFields : uint8_t {
    all,    // attribute, time, date, size and name
    names,  // attribute and name; time, date and size may be left 0
};

// find_first (dos.h) with the fields the caller reads; `fields` holds for
// the find_next calls of the same search too.
Status find_first(const char* pattern, uint16_t attributes, FindData& dta, FindFields fields);

// Keywords that the run needs and found empty in the keyword file, as a
// blank-separated list ("@GLOGCFG0 @GLOGPTN0"). A DOS program has no one to
// tell beyond its own console texts; the host backend gives a user at a
// terminal a hint.
void note_unset_keywords(const char* keywords);

// A forum log the run opened as `*log`, or could not open (`log` null), at
// `path`. On a terminal the host backend lists every log that could not be
// opened once the run is over, since each console line about one ends in a
// bare carriage return and the next overwrites it; and it names a log whose
// lines end in a bare line feed, which the scanner takes for the carriage
// return and the byte before it.
void note_forum_log(const char* path, const Handle* log);

}  // namespace dos
