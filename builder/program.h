// MENUGEN's name and version in one place: the DOS banner shows them, and
// so does the host's --version. Literals, so that a banner can be joined
// with them at compile time.
#pragma once

#define MENUGEN_NAME "MENUGEN"
#define MENUGEN_COMMAND "menugen"
#define MENUGEN_VERSION "1.00"
