/*
 * Passes the command line to run_menugen, whose result becomes the exit code.
 */
#include "platform/dos.h"
#include "builder/core/driver.h"

int dos_main(int argc, char** argv) { return run_menugen(argc, argv); }
