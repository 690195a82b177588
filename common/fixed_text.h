// A text buffer whose room is part of its type: FixedText<N> holds at most
// N bytes and a terminator. Routines that do not care about N take the
// size-free TextRef instead.
#pragma once

#include <stddef.h>

#include "common/text.h"

// A view of some fixed text buffer: its bytes and its room.
struct TextRef {
    char* data;
    size_t room;

    // Whole copy; gives back false when `s` did not fit and was cut.
    bool assign(const char* s) const {
        char* end = text::copy(data, room, s);
        return s[end - data] == '\0';
    }
    // At most n bytes of `s` (and never more than the room).
    void assign_at_most(const char* s, size_t n) const { text::copy_at_most(data, room, s, n); }
    // The first byte of `s` alone; an empty `s` gives the empty text.
    void assign_first_byte(const char* s) const { text::copy_at_most(data, room, s, 1); }
    // Appends, cut at the room; false when it was cut.
    bool append(const char* s) const {
        size_t before = text::length(data);
        char* end = text::append(data, room, s);
        size_t copied = static_cast<size_t>(end - data) - (before < room ? before : room);
        return s[copied] == '\0';
    }
    size_t length() const { return text::length(data); }
    bool empty() const { return data[0] == '\0'; }
    void clear() const { data[0] = '\0'; }
};

template <size_t N>
struct FixedText {
    static constexpr size_t room = N;
    char data[N + 1];

    TextRef ref() { return TextRef{data, N}; }
    const char* c_str() const { return data; }
    char* buffer() { return data; }

    bool assign(const char* s) { return ref().assign(s); }
    void assign_at_most(const char* s, size_t n) { ref().assign_at_most(s, n); }
    void assign_first_byte(const char* s) { ref().assign_first_byte(s); }
    bool append(const char* s) { return ref().append(s); }
    size_t length() const { return text::length(data); }
    bool empty() const { return data[0] == '\0'; }
    void clear() { data[0] = '\0'; }
    char last() const {
        size_t n = length();
        return n ? data[n - 1] : '\0';
    }
};
