// Single-forum rebuild and its up-to-date test: in split mode NAV runs
// MENUGEN for the forum the user picks, and the run rebuilds that forum's
// own menu file unless its stamp shows the message log has not changed.
#pragma once

#include "platform/dos.h"
#include "builder/state/run.h"
#include "builder/state/settings.h"
#include "builder/state/work_area.h"

enum class UpToDateOutcome {
    up_to_date,  // the per-forum menu file carries the message log's stamp
    stale,       // it carries another
    undecided,   // one of the three files cannot be opened, or no test ran
};

struct [[nodiscard]] UpToDate {
    UpToDateOutcome outcome;
    dos::FileStamp log_stamp;  // the message log's; 0 and 0 until it is read
};

// Whether the per-forum menu file is up to date. `forum`, `menu_dir` and
// `log_dir` are the texts of the /F, /G and /L arguments behind their
// switch letters. The paths lie in `work` while it tests.
UpToDate up_to_date_test(const char* forum, const char* menu_dir, const char* log_dir, WorkArea& work);

// The ForumEntry of that name, forums first, then group members, ASCII case
// ignored; null when none.
const ForumEntry* find_forum(const Settings& settings, const char* name);

// Sets the run up for one forum: one slot pair, and the per-forum menu file
// as the file the run writes.
void set_up_rebuild(Run& run, const char* forum);
