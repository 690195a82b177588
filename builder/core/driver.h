// MENUGEN's run driver: the command line read into its options record
// (options.h), the run sequence it asks for, and the exit code. What a run
// owns lives in its record, builder/state/run.h.
#pragma once

// MENUGEN's exit codes.
enum MenugenExit : int {
    exit_done = 0,
    // The keyword file cannot be opened, or holds more lines than its 16-bit
    // line number counts; a companion file exists but cannot be opened.
    exit_cannot_open = 1,
    // A menu file (the full build's, a per-forum one, a global log menu)
    // or the menu text on standard output could not be written whole.
    exit_unwritten = 2,
    // Reading broke off with an error: the keyword file, a forum log, a
    // companion file, or a directory search of pad files or global logs.
    exit_unreadable = 3,
    // Memory ran out, or a global log menu file cannot be created.
    exit_no_memory = 255,
};

// One whole run of MENUGEN; gives back the exit code.
int run_menugen(int argc, char** argv);
