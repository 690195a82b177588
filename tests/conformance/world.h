// The fixture of the conformance table (cases.h) on the backend under
// test: each backend's test binary links its own world (host_world.cpp,
// inmemory_world.cpp).
#pragma once

namespace conformance {

// Lays the fixture out afresh, its environment variables included, with
// C:\ the current folder and UTC the time zone.
void lay_out_world();

// Takes the world away again.
void remove_world();

}  // namespace conformance
