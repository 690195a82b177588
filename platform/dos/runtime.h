// What the pieces of the DOS backend share among themselves: the program
// segment prefix, reads of memory outside the data segment, and the
// program's own DOS memory block, which the near heap grows and EXEC needs
// cut back.
#pragma once

#include <stdint.h>

namespace dos::real {

// The segment of the program's PSP, set by the start-up code.
extern "C" uint16_t dos_psp_segment;

// One byte at segment:offset, read through FS (the compiled code never
// touches FS).
inline uint8_t peek_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %[seg], %%fs\n\t"
                 "movb %%fs:(%[off]), %[value]"
                 : [value] "=q"(value)
                 : [seg] "rm"(segment), [off] "r"(uint32_t{offset})
                 : "memory");
    return value;
}

// The environment segment (PSP:2Ch).
uint16_t environment_segment();

// Cuts the program's DOS block to what the near heap holds now, so that a
// program started by EXEC gets the rest. False when DOS refuses.
bool cut_program_block();

// Sets up the near heap above the stack; called once at start.
void start_heap();

// The highest address the heap reached, and the lowest stack address
// written so far (found from the pattern the start-up code painted).
uint16_t heap_peak();
uint16_t stack_low_water();

}  // namespace dos::real
