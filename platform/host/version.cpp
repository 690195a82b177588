// The --version text of every program of the package. See host_about.h.
#include <string.h>

#include <string>

#include "platform/host/host_about.h"

namespace dos::host {

const char* package_version() { return NAVTOOLS_VERSION; }

std::string version_text(const char* program, const char* version) {
    std::string text = std::string(program) + " (" NAVTOOLS_PACKAGE;
    // A program with a version of its own names the package's beside the
    // package, so that one line tells both.
    if (strcmp(version, NAVTOOLS_VERSION) != 0) text += " " NAVTOOLS_VERSION;
    text += std::string(") ") + version + "\n";
    text += NAVTOOLS_COPYRIGHT "\n";
    text += NAVTOOLS_LICENCE "\n";
    return text;
}

}  // namespace dos::host
