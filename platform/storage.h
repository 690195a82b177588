// Static storage that a program always writes before it reads it: a buffer
// filled before its first use, a table whose count says how much of it
// holds anything. The DOS start-up clears the .bss, byte for byte of it,
// which costs a run that uses little of it most of its start; storage marked
// UNZEROED_STORAGE lies apart and is left as DOS gave it (on the host, as
// any static storage, it starts zeroed all the same). It must hold no value
// that is read before the program has written it, not even a zero.
#pragma once

#define UNZEROED_STORAGE [[gnu::section(".bss.unzeroed")]]
