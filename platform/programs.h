// The two programs on this platform, each one's name and version in one
// place: the DOS banner and usage text show them, and so does the host's
// --version. Literals, so that a banner can be joined with them at compile
// time.
#pragma once

#define MENUGEN_NAME "MENUGEN"
#define MENUGEN_COMMAND "menugen"
#define MENUGEN_VERSION "1.00"

#define TSRGATE_NAME "TSRGATE"
#define TSRGATE_COMMAND "tsrgate"
#define TSRGATE_VERSION "0.10"
