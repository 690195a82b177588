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

// A note the run leaves for its program's own hints: something it came
// upon that a user at a terminal may want to hear of (a setting left empty,
// a file it read or could not open). `topic` is the program's own number
// for what the note is about, `text` what it names, and `file` the file the
// run has open for it, if any. The host backend hands each note to the
// hint wording its program brings (platform/host/host_hints.h); the DOS
// backend has no one to tell beyond the program's own console texts.
void note(uint8_t topic, const char* text, const Handle* file = nullptr);

}  // namespace dos
