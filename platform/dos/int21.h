// The one way the DOS backend talks to DOS: INT 21h with the registers
// loaded from a record and read back into it, carry flag included. Every
// service of dos.h is a few lines over this call.
//
// Only the low 16 bits of each register are handed over; DOS is 16-bit code
// and leaves the high halves as they are.
#pragma once

#include <stdint.h>

#include "platform/dos.h"

namespace dos::real {

struct Registers {
    uint16_t ax, bx, cx, dx, si, di;
    uint16_t es;  // DS:DX and DS:SI always point into the data segment
    bool carry;   // set by DOS on failure, AX then holds the error code
};
// start.S reads and writes the record by these offsets.
static_assert(__builtin_offsetof(Registers, di) == 10, "register record layout");
static_assert(__builtin_offsetof(Registers, es) == 12, "register record layout");
static_assert(__builtin_offsetof(Registers, carry) == 14, "register record layout");

// DS = SS = ES is what the compiled code takes for granted, so ES is
// loaded only for the call and set back to DS right after it; the value DOS
// left in it is kept in `r.es`.
//
// int21 is one routine of start.S, called by every service: laid out inline
// at each call, the loads and stores of all seven registers (and the
// spills of the record's pointer around them) would be repeated there.
// Only the next entry of a directory search, called hundreds of times in a
// row, makes its call in place (find.cpp).
extern "C" __attribute__((regparm(1))) void dos_int21(Registers& r);

inline void int21(Registers& r) { dos_int21(r); }

// A near pointer of the data segment as the 16-bit offset DOS takes.
inline uint16_t offset_of(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

// The error of a failed call; none when the carry flag is clear.
inline Error error_of(const Registers& r) { return r.carry ? static_cast<Error>(r.ax) : Error::none; }

// The data segment (DS), the segment DOS needs for far pointers into it.
inline uint16_t data_segment() {
    uint16_t ds;
    asm("movw %%ds, %0" : "=rm"(ds));
    return ds;
}

}  // namespace dos::real
