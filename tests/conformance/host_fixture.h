// The conformance fixture (cases.h) as host files, for the host backend's
// world and for a DOS kernel's drive C: (conformance_tool.cpp).
#pragma once

#include <string>

namespace conformance {

// Writes the fixture's folders and files below host folder `root`, each
// file with its modification time; DOS's '\' becomes '/'.
void write_fixture(const std::string& root);

}  // namespace conformance
