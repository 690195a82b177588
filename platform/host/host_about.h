// What a program tells about itself on the host, for the two options a
// Linux user tries first. Host-only header.
#pragma once

namespace dos::host {

struct ProgramAbout {
    const char* name;     // as the command is typed on Linux: "menugen"
    const char* version;  // the version the program's own banner shows
    const char* usage;    // the text of --help, ending in a line feed
};

// Each program linked with the host entry supplies its own record (the
// about_*.cpp files beside this one).
extern const ProgramAbout program_about;

// --help or --version as the only argument: writes the usage text or
// "NAME VERSION" to standard output and gives back true with the exit code
// in `code` (0, or 1 when standard output cannot take the text). Anything
// else gives back false and leaves the run to the program, so every other
// argument keeps its meaning.
bool answer_host_option(int argc, char** argv, int& code);

}  // namespace dos::host
