// TSRGATE: tells whether a program whose path holds a given text is resident
// and runs a command only when it is not.
#include "platform/dos.h"
#include "launcher/tsrgate.h"

int dos_main(int argc, char** argv) { return tsrgate::run(argc, argv); }
