#include "dos.h"
#include "run.h"

int dos_main(int argc, char** argv) { return run_menugen(argc, argv); }
