// Runs one conformance case through the platform interface and writes its
// outcome as text, the same way on every backend. Freestanding.
#pragma once

#include <stddef.h>

#include "tests/conformance/cases.h"

namespace conformance {

// The most an outcome holds, its NUL aside; a longer one is cut.
inline constexpr size_t outcome_room = 200;

// Runs `c` and writes its outcome into `out` (outcome_room + 1 bytes).
void run_case(const Case& c, char* out);

}  // namespace conformance
