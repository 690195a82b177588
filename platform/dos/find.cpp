// Directory search: 1Ah points DOS at the caller's own record, which 4Eh
// and 4Fh fill and in which DOS keeps its search state between the calls.
// The area is set once a search, by find_first; find_next sets it again
// only for another record than the last one set, when two searches take
// turns.
#include "platform/dos.h"
#include "platform/dos/int21.h"

namespace dos {

using real::error_of;
using real::int21;
using real::offset_of;
using real::Registers;

namespace {

const FindData* transfer_area;

void set_transfer_area(FindData& dta) {
    Registers r{};
    r.ax = 0x1A00;
    r.dx = offset_of(&dta);
    int21(r);
    transfer_area = &dta;
}

}  // namespace

Status find_first(const char* pattern, uint16_t attributes, FindData& dta) {
    // Always set: a program started in between (EXEC) leaves DOS's area
    // pointing elsewhere.
    set_transfer_area(dta);
    Registers r{};
    r.ax = 0x4E00;
    r.cx = attributes;
    r.dx = offset_of(pattern);
    int21(r);
    return {error_of(r)};
}

// A search of a folder of pad files calls this hundreds of times, so the
// call is made here rather than through the register record: 4Fh takes
// only AX and gives back only AX and the carry flag. DOS keeps every other
// register of the caller's, as it does for every function (its dispatcher
// gives them back from the caller's stack), ES included, so the call saves
// none of them.
Status find_next(FindData& dta) {
    if (transfer_area != &dta) set_transfer_area(dta);
    uint16_t ax = 0x4F00;
    bool carry;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : : "memory");
    return {carry ? static_cast<Error>(ax) : Error::none};
}

}  // namespace dos
