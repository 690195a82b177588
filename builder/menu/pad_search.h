// The pad file search: which pad files a forum's folder holds.
#pragma once

#include "builder/state/forum.h"
#include "builder/state/work_area.h"

// Searches the forum's folder for the pad files of `pad_base` and marks in
// `found` the ones there are. Gives back null; or, when the search broke
// off with an error, the search pattern, as the marks would then tell of pad
// files missing that may be there.
// The search's pattern and record lie in `work` while it searches.
[[nodiscard]] const char* search_pad_files(const char* pad_base, PadFiles& found, WorkArea& work);
