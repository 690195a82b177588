// Small text routines over NUL-terminated Shift-JIS byte strings. Every
// length, room and limit counts bytes, so a cut can split a double-byte
// character unless the caller cuts on a character's boundary itself.
//
// "Room" is the number of bytes a buffer holds before its terminator: a
// buffer of room N is N + 1 bytes long.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace text {

// The number of bytes before the terminator.
size_t length(const char* s);

// Copies `src` into `dst`, which has room `room`.
//   room 0: dst becomes the empty string;
//   src exactly `room` bytes long: copied whole, the terminator in the last
//   byte of dst;
//   src one byte or more over: the first `room` bytes are copied.
// Gives back the position of the new terminator, so the caller can go on
// writing from there; the copy was whole when src[returned - dst] is NUL.
char* copy(char* dst, size_t room, const char* src);

// Copies the bytes of `src` before its terminator to `at`, with no bound
// and no terminator: for a short text into a buffer whose room the caller
// has counted. Gives back the byte after the copy.
[[gnu::always_inline]] inline char* put(char* at, const char* src) {
    while (*src) *at++ = *src++;
    return at;
}

// As copy, but takes at most `n` bytes of `src` (fewer when room is smaller
// or src is shorter). A double-byte character whose first byte is the n-th
// byte is cut after that byte. Gives back the position of the terminator.
char* copy_at_most(char* dst, size_t room, const char* src, size_t n);

// Appends `src` to the string in `dst` (room `room`), cut at the room.
//   dst already full: nothing is appended;
//   src fits exactly: the terminator lands in the last byte.
// Gives back the position of the new terminator.
char* append(char* dst, size_t room, const char* src);

// Changes 'a' to 'z' into 'A' to 'Z' in place. A Shift-JIS lead byte (81h to
// 9Fh, E0h to FCh) and the byte after it are passed over unchanged; a lead
// byte at the very end stops the work.
void upper_case(char* s);

// Appends a backslash when the last byte of `s` is not one; an empty string
// gets one. Nothing is appended when the string already fills `room`.
// Only the last byte is looked at, so a double-byte character whose second
// byte is 5Ch counts as a backslash.
void add_trailing_backslash(char* s, size_t room);

// Removes the last byte when it is a backslash; an empty string stays empty.
void remove_trailing_backslash(char* s);

// The first occurrence of `needle` in `haystack`, or null. An empty needle
// is found at the start.
const char* find(const char* haystack, const char* needle);
inline char* find(char* haystack, const char* needle) {
    return const_cast<char*>(find(static_cast<const char*>(haystack), needle));
}

// The first occurrence of the `needle_length` bytes of `needle` that lies
// wholly in the `length` bytes from `from`, or null; NUL bytes are bytes
// like any other. An empty needle is found at `from`. A caller that searches
// one text again and again passes the length it knows rather than having it
// measured at every call. The places are found by the needle's byte number
// `key` (below needle_length), which the caller picks as the one it
// expects to be rarest in the text: in a text of lines, a capital letter
// after a line feed is rarer than the line feed.
const char* find_in(const char* from, size_t length, const char* needle, size_t needle_length, size_t key = 0);
inline char* find_in(char* from, size_t length, const char* needle, size_t needle_length, size_t key = 0) {
    return const_cast<char*>(find_in(static_cast<const char*>(from), length, needle, needle_length, key));
}

// The first occurrence of byte `c` in `s` (not the terminator), or null.
const char* find_byte(const char* s, char c);
inline char* find_byte(char* s, char c) {
    return const_cast<char*>(find_byte(static_cast<const char*>(s), c));
}

// True when the two strings are equal, ASCII letters compared without
// regard to case.
bool equal_ignoring_case(const char* a, const char* b);

// True when `s` begins with `prefix`, compared exactly.
bool starts_with(const char* s, const char* prefix);

// Reads a decimal number as the C library's atoi does: leading blanks and
// tabs (and the other C white-space bytes) skipped, an optional sign, digits
// up to the first other byte; no digits give 0. The value saturates instead
// of overflowing.
long to_long(const char* s);

// Fills an empty setting from the environment. When `setting` is empty and
// `name` is defined (its value may be empty), the value is copied into it,
// cut at `room`, and true is given back. When the setting already holds
// text, nothing changes and true is given back. False only when the setting
// is empty and the variable is not defined, so the caller can try another.
bool fill_from_environment(char* setting, size_t room, const char* name);

}  // namespace text
