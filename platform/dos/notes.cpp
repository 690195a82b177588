// Notes the host backend turns into hints for a user at a terminal. On DOS
// the programs' own console texts are all a user gets, so they are dropped.
#include "platform/dos.h"

namespace dos {

void note_unset_keywords(const char*) {}

}  // namespace dos
