// The walk of a DOS environment block (PSP:2Ch), shared by the variable
// look-up and by argument 0. The block holds NAME=value strings, each
// ended by a NUL, and an empty string ends the list; from DOS 3.0 on a word
// holding 1 and the program's full path follow. A block with no strings is
// made either way by the DOSes there are: the empty string alone
// (00 01 00 path) or, as DOSBox and FreeDOS hand it to a child, two NULs
// (00 00 01 00 path).
//
// Everything is read through peek_byte and the other reads of runtime.h, so
// the walk runs on real-mode memory in the programs and on a plain array in
// the tests. It never reads at or past environment_limit: DOS gives an
// environment at most 32 KB, and a block with no end inside that is
// damaged.
#pragma once

#include <stdint.h>

namespace dos::real {

inline constexpr uint16_t environment_limit = 0x8000;

// True when a string starts at `at` of the block at segment env: inside the
// limit and not the empty string that ends the list.
bool environment_string_at(uint16_t env, uint16_t at);

// The offset just past the NUL of the string at `at`: where the next string
// starts; environment_limit when the string has no NUL inside the limit.
uint16_t next_environment_string(uint16_t env, uint16_t at);

// The offset of the program's path after the list, or environment_limit
// when the block has none (before DOS 3.0, a count word other than 1, or a
// list that does not end inside the limit).
uint16_t program_path_offset(uint16_t env);

}  // namespace dos::real
