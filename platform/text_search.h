// Searches of a text for its markers, which each backend runs in its own
// fastest way: the real-mode backend with the string instructions, whose
// repetitions cost DOSBox a fraction of a cycle a byte where every
// instruction of a loop costs one, the host with its C library's. Every
// backend finds the same place in the same bytes.
//
// Only GCC's own freestanding headers are used here, as in dos.h.
#pragma once

namespace dos {

// The last occurrence of `needle` (one byte or more, up to its NUL) in the
// text from `from` on, which ends at its first NUL byte; null when there is
// none. `end` is the text's terminator or a NUL beyond it (the end of the
// buffer the text lies in): the bytes from `from` up to `end` may all be
// read, and the real-mode backend searches from `end` down.
//   needle at `from`: found;
//   needle ending right before the first NUL: found;
//   a NUL inside the needle's place: not found there, the last place
//   before that NUL is taken.
char* find_last(char* from, const char* end, const char* needle);

}  // namespace dos
