/*
 * Turns a printf-style format and its arguments into a stream of byte runs passed to a Sink's put
 * callback. The format is walked once, with no intermediate copy of the whole text: literal
 * stretches go out directly, and each directive is parsed into a Conversion and written by the
 * text or number helper. Output to memory takes the same walk through a sink that counts every
 * byte but stores only those that fit, so bounded and streamed texts come out alike.
 */
#include "common/format.h"

namespace fmt {

namespace {

struct Conversion {
    bool left = false;
    bool zero = false;
    unsigned width = 0;
};

// Runs of the two padding bytes, handed over a run at a time.
constexpr char blanks[] = "                ";
constexpr char zeros[] = "0000000000000000";
// Measured on the blanks but also the limit for reads of the zeros, so both strings must keep the
// same length.
constexpr unsigned padding_run = sizeof blanks - 1;

void put_padding(Sink& sink, char c, unsigned count) {
    const char* run = c == '0' ? zeros : blanks;
    while (count > 0) {
        unsigned n = count < padding_run ? count : padding_run;
        sink.put(&sink, run, n);
        count -= n;
    }
}

// Most conversions have no width, so the padding is called for only when
// there is some.
void put_text(Sink& sink, const Conversion& conv, const char* s, size_t n) {
    unsigned pad = conv.width > n ? static_cast<unsigned>(conv.width - n) : 0;
    if (pad && !conv.left) put_padding(sink, ' ', pad);
    if (n) sink.put(&sink, s, n);
    if (pad && conv.left) put_padding(sink, ' ', pad);
}

// The sign goes after blank padding but before zero padding: -42 gives "   -42" for %6d and
// "-00042" for %06d. Left-justifying overrides the zero flag, since zeros behind a number would
// change its value.
void put_number(Sink& sink, const Conversion& conv, unsigned long magnitude, bool negative, unsigned base, bool upper) {
    char digits[24];
    size_t n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are reversed below; testing at the end lets zero still
    // yield one digit.
    do {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    size_t total = n + (negative ? 1 : 0);
    unsigned pad = conv.width > total ? static_cast<unsigned>(conv.width - total) : 0;
    if (pad && !conv.left && !conv.zero) put_padding(sink, ' ', pad);
    if (negative) sink.put(&sink, "-", 1);
    if (pad && !conv.left && conv.zero) put_padding(sink, '0', pad);
    char ordered[24];
    for (size_t i = 0; i < n; ++i) ordered[i] = digits[n - 1 - i];
    sink.put(&sink, ordered, n);
    if (pad && conv.left) put_padding(sink, ' ', pad);
}

}  // namespace

void vformat(Sink& sink, const char* format, va_list args) {
    const char* p = format;
    while (*p) {
        const char* run = p;
        while (*p && *p != '%') ++p;
        if (p > run) sink.put(&sink, run, static_cast<size_t>(p - run));
        if (!*p) break;
        const char* directive = p++;
        Conversion conv;
        // Zeros count as a flag only ahead of the first other digit, so %010d is zero-padded to
        // width 10.
        for (;; ++p) {
            if (*p == '-') conv.left = true;
            else if (*p == '0') conv.zero = true;
            else break;
        }
        while (*p >= '0' && *p <= '9') conv.width = conv.width * 10 + static_cast<unsigned>(*p++ - '0');
        bool is_long = false;
        if (*p == 'l') {
            is_long = true;
            ++p;
        }
        switch (*p) {
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s) s = "";
            put_text(sink, conv, s, __builtin_strlen(s));
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            // A NUL character still fills its width: %3c then gives three blanks.
            put_text(sink, conv, &c, c ? 1 : 0);
            break;
        }
        case 'd':
        case 'i': {
            long v = is_long ? va_arg(args, long) : va_arg(args, int);
            // Negating in unsigned arithmetic keeps the most negative long from overflowing.
            unsigned long m = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
            put_number(sink, conv, m, v < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long v = is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            put_number(sink, conv, v, false, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case '%':
            sink.put(&sink, "%", 1);
            break;
        default:
            // An unknown directive is written as it stands.
            if (*p) ++p;
            sink.put(&sink, directive, static_cast<size_t>(p - directive));
            // Skips the step below, because p is already past the directive or on the terminator
            // of a format that ends inside one.
            continue;
        }
        ++p;
    }
}

void format(Sink& sink, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vformat(sink, format, args);
    va_end(args);
}

namespace {

// The sink must stay the first member, since buffer_put casts the Sink pointer back to the whole
// record.
struct BufferSink {
    Sink sink;
    char* dst;
    size_t room;
    size_t used;  // bytes the whole text has so far
};

// Counting goes on past the room: with room 5, pieces of 4 and 3 bytes store 4 and 1 but leave
// used at 7.
void buffer_put(Sink* self, const char* bytes, size_t count) {
    BufferSink* b = reinterpret_cast<BufferSink*>(self);
    if (b->used < b->room) {
        size_t n = b->room - b->used;
        __builtin_memcpy(b->dst + b->used, bytes, count < n ? count : n);
    }
    b->used += count;
}

}  // namespace

size_t vformat_to(char* dst, size_t room, const char* format, va_list args) {
    BufferSink b{{buffer_put}, dst, room, 0};
    vformat(b.sink, format, args);
    // The terminator may land at dst[room], so the buffer needs room + 1 bytes.
    dst[b.used < room ? b.used : room] = '\0';
    return b.used;
}

size_t format_to(char* dst, size_t room, const char* format, ...) {
    va_list args;
    va_start(args, format);
    size_t n = vformat_to(dst, room, format, args);
    va_end(args);
    return n;
}

// Each piece starts on the previous terminator and overwrites it. After a cut, at_ rests on end_,
// so later pieces have room 0 and store only the terminator again.
void BufferWriter::add(const char* format, ...) {
    size_t room = static_cast<size_t>(end_ - at_);
    va_list args;
    va_start(args, format);
    size_t n = vformat_to(at_, room, format, args);
    va_end(args);
    if (n > room) cut_ = true;
    at_ += n < room ? n : room;
}

}  // namespace fmt
