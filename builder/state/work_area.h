// Storage that the phases of a run take in turn: the up-to-date test's
// paths before the keyword file is read, the keyword file reader's buffers
// while it reads, then the tool block's program path, the pad file search
// and the @FEXEC entries' buffers, or the global log menu's. No two of them
// are in use at once, so one area serves them all rather than each keeping
// its own for the whole run. The run record holds the area (run.h), and
// each phase is handed it.
#pragma once

#include <stddef.h>

// The largest phase's buffers: the keyword file reader's.
inline constexpr size_t work_area_size = 2368;

struct WorkArea {
    alignas(4) unsigned char bytes[work_area_size];

    // The area as phase T's record of buffers, a plain record whose
    // contents are whatever the phase before left in it.
    template <typename T>
    T& as() {
        static_assert(sizeof(T) <= work_area_size, "the phase's buffers fit the shared area");
        static_assert(__is_trivial(T), "a record of plain buffers");
        return *reinterpret_cast<T*>(bytes);
    }
};
