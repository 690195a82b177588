// Single-forum rebuild and its up-to-date test: in split mode NAV runs
// MENUGEN for the forum the user picks, and the run rebuilds that forum's
// own menu file unless its stamp shows the message log has not changed.
#pragma once

#include "platform/dos.h"
#include "builder/state/run_state.h"
#include "builder/state/settings.h"

enum class UpToDateOutcome {
    up_to_date,  // the per-forum menu file carries the message log's stamp
    stale,       // it carries another
    undecided,   // one of the three files cannot be opened, or no test ran
};

// Whether the per-forum menu file is up to date. `forum`, `menu_dir` and
// `log_dir` are the texts of the /F, /G and /L arguments behind their
// switch letters. The stamp is the message log's.
[[nodiscard]] UpToDateOutcome up_to_date_test(const char* forum, const char* menu_dir, const char* log_dir,
                                              dos::FileStamp& stamp);

// The ForumEntry of that name, forums first, then group members, ASCII case
// ignored; null when none.
ForumEntry* find_forum(const char* name);

// Sets the run up for one forum: one slot pair, the per-forum menu file as
// the menu file, split mode off.
void set_up_rebuild(const char* forum);

// After the scan: closes `menu` and gives the per-forum menu file
// `log_stamp`, the message log's, when `test` found it stale and this run
// wrote it whole. Gives back whether the menu was written whole (see
// close_menu_stream).
[[nodiscard]] bool finish_rebuild(MenuStream& menu, UpToDateOutcome test, dos::FileStamp log_stamp);
