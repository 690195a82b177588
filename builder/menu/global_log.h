// Global log menus: a paged, newest-first menu of the files of one log
// directory that match a pattern.
#pragma once

#include "builder/state/work_area.h"

struct GlobalLogSet;

enum class GlobalLogOutcome {
    written,        // also when no file matched: the not-found lines
    out_of_memory,  // the record table could not be had
    cannot_create,  // the output file could not be created
    cannot_search,  // the directory search broke off with an error; the
                    // output file is left as it was (emptied, when it is
                    // one the run writes in place)
    cannot_write,   // the output file could not be written whole, and is
                    // left as it was (likewise)
};

struct [[nodiscard]] GlobalLogResult {
    GlobalLogOutcome outcome;
    // For `cannot_search`: the search path. Null otherwise.
    const char* input;
};

// Writes the global log menu of the files in `directory` that match
// `pattern` into `out_path`, each entry running `viewer` on its file and
// every page showing `footer`; the entries' keys and their texts are
// separated by `key_separator` (@KEYSEP). The writer's buffers lie in
// `work` while it writes.
GlobalLogResult write_global_log_menu(const char* out_path, const char* directory, const char* pattern,
                                      const char* viewer, const char* footer, char key_separator, WorkArea& work);

