// The forum sub-menus: the conference room menu, the RTN menu and the
// library menu, with their existence marks, viewer commands, links and
// @FEXEC entries.
#pragma once

#include "builder/state/forum.h"
#include "builder/state/run.h"
#include "builder/state/settings.h"
#include "builder/state/work_area.h"
#include "common/streams.h"

// Measures the texts of the settings that every forum's sub-menus carry,
// into run.sub_texts: once a run, before the first sub-menu is written.
void measure_sub_menu_texts(Run& run);

// Writes the sub-menus for one log of `forum` to `out`: for a message log
// the conference room menu and the RTN menu, for a library log the library
// menu, each with the rows of the log's scan and the marks of the pad
// files found, and the run's tool block and function-key bar. The @FEXEC
// entries are worked out in the run's work area. A message log's call
// measures the forum's texts into forum.texts, which its library log's
// call takes as they are.
void write_sub_menus(TextOutput& out, Run& run, LogKind log_kind, ScannedForum& forum);
