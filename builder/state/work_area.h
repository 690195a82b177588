// Storage that the phases of a run take in turn: the up-to-date test's
// paths before the keyword file is read, the keyword file reader's buffers
// while it reads, then the global log menu's or the forum sub-menus'. No
// two of them are in use at once, so one area serves them all rather than
// each keeping its own for the whole run.
#pragma once

#include <stddef.h>

// The largest phase's buffers: the keyword file reader's.
inline constexpr size_t work_area_size = 2368;

namespace work_area_detail {
alignas(4) extern unsigned char bytes[work_area_size];
}

// The area as phase T's record of buffers, a plain record whose contents
// are whatever the phase before left in it.
template <typename T>
T& work_area() {
    static_assert(sizeof(T) <= work_area_size, "the phase's buffers fit the shared area");
    static_assert(__is_trivial(T), "a record of plain buffers");
    return *reinterpret_cast<T*>(work_area_detail::bytes);
}
