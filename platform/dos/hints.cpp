// The hints of platform/hints.h on DOS: the programs' own console texts are
// all a DOS user gets, and DOS fills every field of a search record anyway.
#include "platform/hints.h"

#include "platform/dos.h"

namespace dos {

Status find_first(const char* pattern, uint16_t attributes, FindData& dta, FindFields) {
    return find_first(pattern, attributes, dta);
}

void note(uint8_t, const char*, const Handle*) {}

}  // namespace dos
