#include "common/text.h"

#include "platform/dos.h"
#include "platform/names/dos_names.h"

namespace text {

// length, copy and find use the string primitives that the DOS runtime and
// the host's C library both provide (strlen, memccpy, memchr, memcmp), which
// the DOS runtime runs as string instructions and the host a machine word or
// more at a time. memccpy is called by name: GCC has no builtin of it.
extern "C" void* memccpy(void* dst, const void* src, int c, size_t count);

size_t length(const char* s) { return __builtin_strlen(s); }

char* copy(char* dst, size_t room, const char* src) {
    // One call that copies up to and including the NUL, or `room` bytes.
    if (char* end = static_cast<char*>(memccpy(dst, src, '\0', room))) return end - 1;
    dst[room] = '\0';
    return dst + room;
}

char* copy_at_most(char* dst, size_t room, const char* src, size_t n) {
    return copy(dst, n < room ? n : room, src);
}

char* append(char* dst, size_t room, const char* src) {
    size_t used = length(dst);
    if (used >= room) return dst + used;
    return copy(dst + used, room - used, src);
}

void upper_case(char* s) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(s); *p; ++p) {
        if (dos::names::is_lead_byte(*p)) {
            if (p[1] == '\0') return;
            ++p;
        } else if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<unsigned char>(*p - 'a' + 'A');
        }
    }
}

void add_trailing_backslash(char* s, size_t room) {
    size_t n = length(s);
    if (n > 0 && s[n - 1] == '\\') return;
    if (n >= room) return;
    s[n] = '\\';
    s[n + 1] = '\0';
}

void remove_trailing_backslash(char* s) {
    size_t n = length(s);
    if (n > 0 && s[n - 1] == '\\') s[n - 1] = '\0';
}

const char* find(const char* haystack, const char* needle) {
    return find_in(haystack, __builtin_strlen(haystack), needle, __builtin_strlen(needle));
}

const char* find_in(const char* from, size_t length, const char* needle, size_t needle_length, size_t key) {
    if (needle_length == 0) return from;
    if (length < needle_length) return nullptr;
    // Each place where the key byte stands is compared with the whole
    // needle, another of its bytes deciding most places without a call. The
    // key byte of a match lies `key` bytes into it.
    const size_t other = key == 0 && needle_length > 1 ? 1 : 0;
    const char* const last_key = from + (length - needle_length) + key;
    for (const char* k = from + key; k <= last_key; ++k) {
        k = static_cast<const char*>(__builtin_memchr(k, needle[key], static_cast<size_t>(last_key - k) + 1));
        if (!k) return nullptr;
        const char* p = k - key;
        if (p[other] == needle[other] && __builtin_memcmp(p, needle, needle_length) == 0) return p;
    }
    return nullptr;
}

// The first bytes one at a time, so that a byte found early costs no
// measuring of the rest; then the rest measured and searched with the
// string routines.
const char* find_byte(const char* s, char c) {
    for (int i = 0; i < 16; ++i, ++s) {
        if (*s == c) return c ? s : nullptr;
        if (!*s) return nullptr;
    }
    return static_cast<const char*>(__builtin_memchr(s, c, __builtin_strlen(s)));
}

static char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(const char* a, const char* b) {
    // Equal bytes need no upper-casing; bytes that differ in more than the
    // bit of an ASCII letter's case are never equal.
    for (; *a == *b || ((*a ^ *b) == 0x20 && ascii_upper(*a) == ascii_upper(*b)); ++a, ++b)
        if (!*a) return true;
    return false;
}

bool starts_with(const char* s, const char* prefix) {
    for (; *prefix; ++s, ++prefix)
        if (*s != *prefix) return false;
    return true;
}

long to_long(const char* s) {
    // Blank, and tab to carriage return.
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = (*s++ == '-');
    constexpr long limit = 0x7FFFFFFFL;
    long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        const int digit = *s - '0';
        // value * 10 + digit above the limit, without a division a digit.
        const bool over = value > limit / 10 || (value == limit / 10 && digit > limit % 10);
        value = over ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

bool fill_from_environment(char* setting, size_t room, const char* name) {
    if (setting[0] != '\0') return true;
    uint16_t limit = room > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(room);
    dos::Result<uint16_t> found = dos::get_environment(name, setting, limit);
    if (!found.ok()) {
        setting[0] = '\0';
        return false;
    }
    return true;
}

}  // namespace text
