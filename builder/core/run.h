// MENUGEN's run driver: the command line and the run sequence. What a run
// owns lives in run_state.h.
#pragma once

#include "run_state.h"

// One whole run of MENUGEN; gives back the exit code.
int run_menugen(int argc, char** argv);
