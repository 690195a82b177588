// The hints of hints.h on the in-memory world.
#include "platform/hints.h"

namespace dos {

// The hints that a host terminal shows have no one to go to here; a run in memory stays as a DOS run is.
void note(uint8_t, const char*, const Handle*) {}

}  // namespace dos
