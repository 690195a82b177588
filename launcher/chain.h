// The search of DOS's memory-control-block chain for a resident program,
// judged by the program path at the end of each block owner's environment.
//
// All memory is read through platform/real_memory.h, one byte or word at a time,
// so the same code runs on real memory and on a host memory image.
#pragma once

#include <stdint.h>

#include "platform/real_memory.h"

namespace tsrgate {

// A program path as the search compares it: at most 66 characters, the most
// a DOS path holds, and the terminator.
struct ProgramPath {
    static constexpr uint8_t room = 66;
    char text[room + 1];
};

enum class Found : uint8_t { no, yes };

// Upper-cases 'a' to 'z' in place, byte by byte. Every other byte stays as
// it is, the second byte of a Shift-JIS character included, so the search
// string and a path are folded exactly alike.
void upper_case_ascii(char* s);

// What a block's data looks like to the environment test.
enum class Look : uint8_t {
    environment,  // only NAME=value strings: a copy of an environment
    other,        // a program's own block, a data block, anything else
    unreadable,   // the data runs out of memory: the chain is damaged
};

// The environment test on `length` bytes of data starting at paragraph
// `data_segment` (a 32-bit paragraph number: the block after FFFFh cannot
// be reached and reads as unreadable). The first byte is read even when
// `length` is 0: a block of no paragraphs is judged by the byte after its
// control block, the type byte of the next one.
Look look_at_block_data(uint32_t data_segment, uint32_t length);

// How a block came out of the examination.
enum class Verdict : uint8_t {
    no_match,
    match,
    damaged,  // its control block or data cannot be read: the walk ends
};

// Examines the block whose control block is at `mcb_segment`: passes over
// environment copies, reads the program path of the owner's environment
// into `path` (left empty when there is none) and tests whether `search`
// occurs in it. `search` must already be upper-cased. The end of the
// environment's strings is looked for within its block and within the
// 32 KB an environment can hold.
Verdict examine_block(uint16_t mcb_segment, const char* search, ProgramPath& path);

// Walks the chain from the control block at `first_mcb` until a block
// matches (yes) or the chain ends (no). It ends at the first block whose
// type is not 'M', so the last block, type 'Z', is never examined; a
// damaged type byte, a block that cannot be read, or a next block beyond
// segment FFFFh also end it. Segments only grow, so it always ends, and its
// work is bounded however the chain is damaged: blocks judged by one
// environment are judged once, and a stretch of memory that holds no end of
// strings is read once in the whole walk.
Found walk_chain(uint16_t first_mcb, const char* search);

// The whole search: the first control block, the word in front of the list
// of lists (function 52h), then the walk. `search` must already be
// upper-cased. Fails, with the error of dos::get_list_of_lists, only when
// memory cannot be looked at at all.
[[nodiscard]] dos::Result<Found> find_resident(const char* search);

}  // namespace tsrgate
