// The real-mode searches of platform/text_search.h.
//
// Inside DOSBox a REP string instruction costs a cycle a repetition but
// never runs past the end of the emulated millisecond it started in (the
// repetitions left then cost nothing), where every instruction of a loop
// costs a cycle. So a search costs least as a few long runs of one string
// instruction, with few places where a run stops and a loop decides. The
// last occurrence is looked for from the end down, by a pair of the
// needle's bytes (for "\n＜", the character "＜" itself, which a text holds
// far more seldom than line feeds) with REPNE SCASW, once for the pairs at
// even and once for those at odd addresses; then one REPNE SCASB makes sure
// that no NUL ends the text before the find. The bytes behind the find are
// thus looked at once, those before it once.
#include "platform/text_search.h"

#include <stddef.h>
#include <stdint.h>

namespace dos {

namespace {

// Whether the `n` bytes of the needle stand at `at`; its bytes `key` and
// `key` + 1, the pair the search stopped at, are not compared again.
bool matches(const char* at, const char* needle, size_t n, size_t key) {
    for (size_t i = 0; i < n; ++i)
        if (i != key && i != key + 1 && at[i] != needle[i]) return false;
    return true;
}

// The highest of `count` pair places q, q - 2, q - 4, ... where the needle
// stands (its pair `pair` at byte number `key`), or null.
char* last_pair(char* q, size_t count, uint16_t pair, const char* needle, size_t n, size_t key) {
    // REPNE SCASW downwards (DF set for it alone) stops two below the pair
    // found, with ECX counting the places below that one; ZF tells whether
    // it stopped at the pair or ran out of places.
    while (count > 0) {
        bool found;
        asm volatile("std\n\t"
                     "repne scasw\n\t"
                     "cld"
                     : "+D"(q), "+c"(count), "=@ccz"(found)
                     : "a"(pair)
                     : "memory");
        if (!found) return nullptr;
        char* at = q + 2 - key;
        if (matches(at, needle, n, key)) return at;
    }
    return nullptr;
}

// The last of `places` needle places from `from` on where the `n` bytes of
// `needle` stand, or null (a place is where the needle would start, and
// the caller counts only those where it fits).
char* last_place(char* from, size_t places, const char* needle, size_t n) {
    if (places == 0) return nullptr;
    if (n == 1) {
        // One byte: REPNE SCASB downwards, stopping one below it.
        char* p = from + places - 1;
        bool found;
        asm volatile("std\n\t"
                     "repne scasb\n\t"
                     "cld"
                     : "+D"(p), "+c"(places), "=@ccz"(found)
                     : "a"(needle[0])
                     : "memory");
        return found ? p + 1 : nullptr;
    }
    // The pair: the second and third bytes of a longer needle (a line feed
    // begins a marker), else the two bytes.
    const size_t key = n > 2 ? 1 : 0;
    const uint16_t pair = static_cast<uint16_t>(static_cast<uint8_t>(needle[key]) |
                                                static_cast<uint8_t>(needle[key + 1]) << 8);
    // The pair places run from `low` up `places - 1` bytes: first those of
    // the highest's parity, two by two down, then those of the other parity
    // above what that found.
    char* const low = from + key;
    const size_t span = places - 1;
    char* found = last_pair(low + span, span / 2 + 1, pair, needle, n, key);
    if (span > 0) {
        const size_t lowest = found ? static_cast<size_t>(found + key - low) + 1 : 0;
        if (span - 1 >= lowest) {
            if (char* higher = last_pair(low + span - 1, (span - 1 - lowest) / 2 + 1, pair, needle, n, key))
                return higher;
        }
    }
    return found;
}

}  // namespace

char* find_last(char* from, const char* end, const char* needle) {
    const size_t n = __builtin_strlen(needle);
    const size_t length = static_cast<size_t>(end - from);
    if (length < n) return nullptr;
    char* at = last_place(from, length - n + 1, needle, n);
    if (!at) return nullptr;
    // The first NUL before the end of the find ends the text there: the
    // last place wholly before it is the one.
    char* nul = static_cast<char*>(__builtin_memchr(from, '\0', static_cast<size_t>(at + n - from)));
    if (!nul) return at;
    const size_t before = static_cast<size_t>(nul - from);
    return before < n ? nullptr : last_place(from, before - n + 1, needle, n);
}

}  // namespace dos
