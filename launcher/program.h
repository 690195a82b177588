// TSRGATE's name and version in one place: the DOS usage text shows them,
// and so does the host's --version. Literals, so that the usage text can be
// joined with them at compile time.
#pragma once

#define TSRGATE_NAME "TSRGATE"
#define TSRGATE_COMMAND "tsrgate"
#define TSRGATE_VERSION "0.10"
