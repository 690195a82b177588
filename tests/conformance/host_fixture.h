// The conformance fixture (cases.h) as host files, for the host backend's
// world and for a DOS kernel's drive C: (conformance_tool.cpp).
#pragma once

#include <string>

namespace conformance {

// Writes the fixture's folders and files below host folder `root`, each
// file with its modification time; DOS's '\' becomes '/'. With
// `plain_names`, a name holding a byte 80h or above is left out with what
// lies below it, its folder kept.
void write_fixture(const std::string& root, bool plain_names = false);

// The text holds a byte 80h or above.
bool has_high_byte(const char* text);

}  // namespace conformance
