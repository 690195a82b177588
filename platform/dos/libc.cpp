// The few C library routines that GCC calls on its own even in freestanding
// code (struct copies, clearing, comparisons) or that the core names. Each is one string instruction, or a few: inside DOSBox a REP
// string instruction costs about a cycle a repetition, where a loop of
// 32-bit-prefixed instructions costs several cycles a byte. DF is always
// clear, so the string instructions run upwards; ES = DS.
#include <stddef.h>

namespace {

// Double words first, the 0 to 3 bytes left after them. Gives back the
// byte after the copy.
inline void* copy_up(void* dst, const void* src, size_t n) {
    size_t words = n >> 2;
    asm volatile("rep movsl\n\t"
                 "movl %[rest], %%ecx\n\t"
                 "rep movsb"
                 : "+D"(dst), "+S"(src), "+c"(words)
                 : [rest] "rm"(n & 3)
                 : "memory");
    return dst;
}

}  // namespace

extern "C" {

void* memcpy(void* dst, const void* src, size_t n) {
    copy_up(dst, src, n);
    return dst;
}

void* memmove(void* dst, const void* src, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(dst);
    const unsigned char* s = static_cast<const unsigned char*>(src);
    if (d <= s || d >= s + n) return memcpy(dst, src, n);
    // Overlapping with the destination above: copy from the end down, with
    // DF set for these instructions and cleared again; the 0 to 3 bytes
    // past the last double word first, then the double words.
    const unsigned char* from = s + n - 1;
    unsigned char* to = d + n - 1;
    size_t rest = n & 3;
    asm volatile("std\n\t"
                 "rep movsb\n\t"
                 "subl $3, %%esi\n\t"
                 "subl $3, %%edi\n\t"
                 "movl %[words], %%ecx\n\t"
                 "rep movsl\n\t"
                 "cld"
                 : "+D"(to), "+S"(from), "+c"(rest)
                 : [words] "rm"(n >> 2)
                 : "memory");
    return dst;
}

void* memset(void* dst, int c, size_t n) {
    void* d = dst;
    const unsigned fill = static_cast<unsigned char>(c) * 0x01010101u;
    size_t words = n >> 2;
    asm volatile("rep stosl\n\t"
                 "movl %[rest], %%ecx\n\t"
                 "rep stosb"
                 : "+D"(d), "+c"(words)
                 : "a"(fill), [rest] "rm"(n & 3)
                 : "memory");
    return dst;
}

int memcmp(const void* a, const void* b, size_t n) {
    if (n == 0) return 0;
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    // REPE CMPSB stops one past the first unequal pair.
    asm volatile("repe cmpsb" : "+S"(p), "+D"(q), "+c"(n) : : "memory", "cc");
    if (p[-1] == q[-1]) return 0;
    return p[-1] < q[-1] ? -1 : 1;
}

size_t strlen(const char* s) {
    const char* p = s;
    size_t left = ~static_cast<size_t>(0);
    asm volatile("repne scasb" : "+D"(p), "+c"(left) : "a"(0) : "memory", "cc");
    return static_cast<size_t>(p - s) - 1;
}

// The copy of the bytes up to and including the first `c`, or of all `n`:
// one REPNE SCASB finds how many, then a copy as memcpy's. Gives back the
// byte after the `c` copied, or null when there was none.
void* memccpy(void* dst, const void* src, int c, size_t n) {
    if (n == 0) return nullptr;
    const unsigned char* p = static_cast<const unsigned char*>(src);
    size_t left = n;
    bool found;
    asm volatile("repne scasb" : "+D"(p), "+c"(left), "=@ccz"(found) : "a"(c) : "memory", "cc");
    void* end = copy_up(dst, src, found ? n - left : n);
    return found ? end : nullptr;
}

void* memchr(const void* s, int c, size_t n) {
    if (n == 0) return nullptr;
    const unsigned char* p = static_cast<const unsigned char*>(s);
    // REPNE SCASB stops one past the byte found, or at the end.
    asm volatile("repne scasb" : "+D"(p), "+c"(n) : "a"(c) : "memory", "cc");
    return p[-1] == static_cast<unsigned char>(c) ? const_cast<unsigned char*>(p - 1) : nullptr;
}

}  // extern "C"
