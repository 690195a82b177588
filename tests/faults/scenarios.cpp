/*
 * Builds the disk each sweep run starts from and runs MENUGEN on it. A scenario's lay_out loads
 * the example drive from the host, then puts the earlier menu file there with old_stamp, so that a
 * test can tell it from a new one by its bytes and its stamp. Nothing here clears the in-memory
 * world: callers reset it first, then call lay_out, then run_scenario.
 */
#include "tests/faults/scenarios.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/core/driver.h"
#include "builder/state/settings.h"
#include "platform/inmemory/inmemory.h"

namespace faults {

namespace fs = std::filesystem;
namespace w = dos::inmemory;

void load_example_drive() {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(EXAMPLE_DRIVE)) {
        if (!e.is_regular_file()) continue;
        std::string relative = fs::relative(e.path(), EXAMPLE_DRIVE).string();
        for (char& c : relative)
            if (c == '/') c = '\\';
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        w::add_file("C:\\" + relative, bytes.str(), log_stamp);
    }
    w::add_folder("C:\\NAV");
    w::add_folder("C:\\TMP");
    w::set_environment("TMP", "C:\\TMP\\");
}

// The mark pushes out the extension's third character: C:\NAV\MENU.CFG with '$' gives
// C:\NAV\MENU.$CF. The file name must have a dot, since the last dot in the path is taken as the
// start of the extension.
std::string beside(const std::string& path, char mark) {
    const size_t dot = path.rfind('.');
    return path.substr(0, dot + 1) + mark + path.substr(dot + 1, 2);
}

const Scenario scenarios[] = {
    {"full build",
     [] {
         load_example_drive();
         w::add_file("C:\\NAV\\MENU.CFG", old_menu, old_stamp);
     },
     {},
     "C:\\NAV\\MENU.CFG",
     true,
     false},
    {"rebuild",
     [] {
         load_example_drive();
         w::add_file("C:\\TMP\\FABC.CFG", old_menu, old_stamp);
     },
     {"/FFABC", "/GC:\\TMP", "/LC:\\LOG"},
     "C:\\TMP\\FABC.CFG",
     false,
     false},
    {"global log",
     [] {
         load_example_drive();
         std::string keywords = "@GLOGCFG0 = C:\\NAV\\GLOG0.CFG\n@GLOGDIR0 = C:\\GLOGS\n@GLOGPTN0 = *.LOG\n";
         w::add_file("C:\\TOOLS\\MENUGEN.DAT", keywords);
         w::add_file("C:\\NAV\\GLOG0.CFG", old_menu, old_stamp);
         for (int i = 0; i < 25; ++i) {
             dos::FileStamp stamp{static_cast<uint16_t>(0x6000 + i), 0x1C65};
             w::add_file("C:\\GLOGS\\F" + std::to_string(i) + ".LOG", std::string(100u * static_cast<size_t>(i), 'x'),
                         stamp);
         }
     },
     {"/GLOG0"},
     "C:\\NAV\\GLOG0.CFG",
     false,
     true},
};

int run_scenario(const Scenario& s) {
    std::vector<std::string> argv{"C:\\TOOLS\\MENUGEN.EXE"};
    argv.insert(argv.end(), s.args.begin(), s.args.end());
    const int code = w::run(run_menugen, argv);
    // The fault sweep counts the heap blocks still held once this returns, so the settings records
    // are released first, whatever the exit code.
    release_settings_records();
    return code;
}

}  // namespace faults
