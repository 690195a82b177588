// MENUGEN's --help and --version on the host, and its hints on a terminal.
// Host-only.
#include "platform/host/host_about.h"
#include "builder/host/hints.h"
#include "builder/program.h"

namespace dos::host {

// Fills the one record that gives the host layer this program's command name, version, help text
// and hint callbacks. The values go in by position, so their order must follow the fields of
// ProgramAbout. The help text is a single argument: adjacent literals join, so a comma between two
// of them would split it, and each line needs its own \n. Backslashes are doubled, so
// DIR\\FORUM.CFG prints with one. The switch rules repeat what parse_options and
// keyword_file::locate do and must change with them: /DMY means MY.DAT beside the program, while
// -dC:\CFG\MY.DAT, having a dot and a backslash, is used as given.
const ProgramAbout program_about = {
    MENUGEN_COMMAND,
    MENUGEN_VERSION,
    "Usage: menugen [SWITCH...]\n"
    "Builds menu files for the menu program NAV from the forum logs and pad\n"
    "files of a bulletin-board terminal program.\n"
    "\n"
    "  (no switch)          full build with the keyword file named after the\n"
    "                       program with .DAT (MENUGEN.EXE reads MENUGEN.DAT)\n"
    "  /Dname               full build with keyword file NAME (.DAT is added when\n"
    "                       the name has no dot; beside the program unless it\n"
    "                       holds a backslash); first argument only\n"
    "  /X                   full build, then start NAV on the menu file; only\n"
    "                       as the one argument\n"
    "  /Fforum              rebuild the per-forum menu file of FORUM; first\n"
    "                       argument only\n"
    "  /Fforum /Gdir /Ldir  the same, skipped when DIR\\FORUM.CFG carries the\n"
    "                       date and time of the message log in the /L folder\n"
    "  /GLOG0 /GLOG1 /GLOG2 write global log menu 0, 1 or 2\n"
    "\n"
    "A switch begins with / or -, its letter in either case; arguments that\n"
    "fit no switch are ignored. Files are DOS paths on the drives that\n"
    "DOSDRIVE_C, DOSDRIVE_D and so on map to host folders. Every input is\n"
    "Shift-JIS text; menugen-sjis converts from and to UTF-8.\n"
    "\n"
    "An installed menugen (one outside every DOSDRIVE_X folder, found along\n"
    "PATH) is known by its name alone, so it reads menugen.DAT, in any case, in\n"
    "the current folder, which must lie on a mapped drive; /D names another\n"
    "keyword file, such as -dC:\\CFG\\MY.DAT.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Keywords, file layouts and exit status: menugen(1).\n",
    &menugen_hint_wording,
};

}  // namespace dos::host
