// The runs the fault and power cut sweeps make on the in-memory backend: a
// full build of the example drive, a single-forum rebuild after a stale
// up-to-date test, and a global log menu of two pages, each replacing a
// menu file of an earlier run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace faults {

// The stamp of every log, and of each scenario's menu file before the run.
inline constexpr dos::FileStamp log_stamp{0x6000, 0x1C65};
inline constexpr dos::FileStamp old_stamp{0x5000, 0x1C64};

// The example drive as drive C:, with C:\NAV and C:\TMP, and TMP naming
// C:\TMP\.
void load_example_drive();

// What each scenario's menu file holds before the run.
inline const std::string old_menu = "old menu\r\n";

// The new file beside a menu file, and the old one kept aside while the
// new one takes its name: the menu file's name with "$" or "~" and the
// first two characters of its extension.
std::string beside(const std::string& path, char mark);

struct Scenario {
    const char* name;
    std::function<void()> lay_out;
    std::vector<std::string> args;
    const char* output;  // the menu file the run writes
    bool full_build;     // prints the end message when it succeeds
    bool global_log;     // writes a global log menu, which ends the run when
                         // its file cannot be created
};

extern const Scenario scenarios[3];

// Runs MENUGEN's core in the in-memory world with the scenario's
// arguments, as C:\TOOLS\MENUGEN.EXE, and gives back its exit code.
int run_scenario(const Scenario& s);

}  // namespace faults
