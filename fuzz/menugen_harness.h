// What MENUGEN's fuzz targets share: a run on the in-memory world and the
// checks every run must pass whatever its input. Host-only.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/inmemory/inmemory.h"
#include "builder/core/driver.h"
#include "builder/state/settings.h"

namespace menugen_fuzz {

// Drive C: as the targets lay it out: the program in C:\TOOLS, the menu
// folders, and an environment for the %NAME% references and fallbacks.
inline void lay_out_drive() {
    namespace w = dos::inmemory;
    w::reset();
    w::add_folder("C:\\TOOLS");
    w::add_folder("C:\\NAV");
    w::add_folder("C:\\TMP");
    w::set_environment("TMP", "C:\\TMP\\");
    w::set_environment("EDIT", "VZ");
    w::set_environment("LOGDIR", "C:\\LOG");
}

// A failed check is a finding: the fuzzer stops and keeps the input.
inline void check(bool holds) {
    if (!holds) abort();
}

// Runs MENUGEN with `arguments` after argument 0 and checks the outcome:
// one of its exit codes, no NUL byte in any file it wrote (NAV would end
// the line there), and no heap block left over once the settings records,
// which live until the process ends, are given back.
inline int run_and_check(const std::vector<std::string>& arguments, const std::vector<std::string>& outputs) {
    std::vector<std::string> argv{"C:\\TOOLS\\MENUGEN.EXE"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int code = dos::inmemory::run(run_menugen, argv);
    check(code == 0 || code == 1 || code == 2 || code == 3 || code == 255);
    for (const std::string& path : outputs) {
        std::optional<std::string> bytes = dos::inmemory::file(path);
        if (bytes) check(bytes->find('\0') == std::string::npos);
    }
    check(dos::inmemory::console_output(dos::stdout_handle).find('\0') == std::string::npos);
    release_settings_records();
    check(dos::inmemory::blocks_held() == 0);
    // The world goes too, so that libFuzzer sees a run give back what it took.
    dos::inmemory::reset();
    return code;
}

}  // namespace menugen_fuzz
