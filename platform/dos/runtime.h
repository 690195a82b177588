// What the pieces of the DOS backend share among themselves: the program
// segment prefix, reads and writes of memory outside the data segment, the
// near heap's start, and the program started at the end of the run.
#pragma once

#include <stdint.h>

namespace dos::real {

// The segment of the program's PSP, set by the start-up code.
extern "C" uint16_t dos_psp_segment;

// One byte at segment:offset, read through FS (the compiled code never
// touches FS).
uint8_t peek_byte(uint16_t segment, uint16_t offset);

// One word, low byte first, at segment:offset and the byte after it in
// memory (at offset FFFFh, the first byte of the next 64 KB).
uint16_t peek_word(uint16_t segment, uint16_t offset);

// The same for `count` bytes from segment:offset on, copied to `to` in the
// data segment, each one string instruction.
void peek_bytes(uint16_t segment, uint16_t offset, void* to, uint16_t count);

// The offset of the first byte `value` at segment:from up to, not
// including, `limit`; `limit` when there is none.
uint16_t find_byte_far(uint16_t segment, uint16_t from, uint16_t limit, uint8_t value);

// Whether the `count` bytes at segment:offset are those at `bytes`.
bool equal_far(uint16_t segment, uint16_t offset, const void* bytes, uint16_t count);

// Copies `count` bytes from the data segment to segment:offset. The string
// instructions of these go through ES, which is DS again afterwards.
void poke_bytes(uint16_t segment, uint16_t offset, const void* bytes, uint16_t count);

// The environment segment (PSP:2Ch).
uint16_t environment_segment();

// When a start has been prepared (start_program_at_exit,
// run_command_line_at_exit), hands the process over to the stub that makes
// it and ends with `exit_code`, and never comes back; else does nothing.
void start_prepared_program(uint8_t exit_code);

// Sets up the near heap above the stack; called once at start.
void start_heap();

// The highest address the heap reached, and the lowest stack address
// written so far (found from the pattern the start-up code painted, over
// the whole stack in the measuring build only).
uint16_t heap_peak();
uint16_t stack_low_water();

// What the program reports of its memory use at exit: nothing in the
// programs as shipped (usage_none.cpp), the figures in the measuring build
// (usage_file.cpp).
void report_usage();

// Called by the file services for the same figures: each open or create,
// each read with the bytes it brought. Empty in the programs as shipped.
void count_open();
void count_read(uint16_t bytes);

// 4202h: moves a file's position to its end.
void seek_to_end(uint16_t handle);

}  // namespace dos::real
