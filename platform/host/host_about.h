// What a program tells about itself on the host, for the two options a
// Linux user tries first. Host-only header.
#pragma once

#include <string>

namespace dos::host {

struct HintWording;  // host_hints.h

struct ProgramAbout {
    const char* name;     // as the command is typed on Linux: "menugen"
    const char* version;  // the version the program's own banner shows
    const char* usage;    // the text of --help, ending in a line feed
    // How the program words its own hints on a terminal; none for a
    // program that brings none.
    const HintWording* hints = nullptr;
};

// Each program linked with the host entry supplies its own record, in a
// host folder of its own (builder/host/about.cpp, launcher/host/about.cpp).
extern const ProgramAbout program_about;

// The package's version, which the host tools carry as their own.
const char* package_version();

// What --version prints, in the GNU form, one line each: the program's name,
// the package's name in parentheses (with the package's version when the
// program has one of its own) and the program's version; the copyright;
// the licence. "menugen (navtools 1.0.0) 1.00", "menugen-view (navtools)
// 1.0.0". The package, its version and the copyright come from the build.
std::string version_text(const char* program, const char* version);

// --help or --version as the only argument: writes the usage text or
// version_text() to standard output and gives back true with the exit code
// in `code` (0, or 1 when standard output cannot take the text). Anything
// else gives back false and leaves the run to the program, so every other
// argument keeps its meaning.
bool answer_host_option(int argc, char** argv, int& code);

}  // namespace dos::host
