// MENUGEN's command line, read once into the record the run follows.
// Switches begin with '/' or '-', and their letters count in either case.
#pragma once

#include <stdint.h>

// Which global log menu a /GLOGn switch asks for, by the number of its set.
enum class GlobalLogSwitch : int8_t { none = -1, set0 = 0, set1 = 1, set2 = 2 };

struct Options {
    // Argument 0, the program's own path; empty when DOS gave none.
    const char* program_path = "";
    // The name behind a first argument /D, which names the keyword file; it
    // may be empty. Null without the switch: the keyword file is then the
    // program's own name with .DAT.
    const char* keyword_file = nullptr;
    // The name behind a first argument /F: a rebuild of that forum's own
    // menu file. Null for every other run. It may be empty.
    const char* forum = nullptr;
    // The texts behind /G and /L when the command line is exactly
    // /Fname /Gdir /Ldir, NAV's pick of a forum in split mode: the forum's
    // up-to-date test then runs before anything else. Null otherwise.
    const char* menu_dir = nullptr;
    const char* log_dir = nullptr;
    // The first /GLOG0, /GLOG1 or /GLOG2 among the arguments.
    GlobalLogSwitch global_log = GlobalLogSwitch::none;
    // /X as the only argument: NAV is started on the menu once it is
    // written.
    bool launch = false;
};

// The record of `argc` arguments of `argv`, argument 0 first. The texts it
// points at are the arguments' own.
Options parse_options(int argc, char** argv);
