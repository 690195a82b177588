#include "common/format.h"

namespace fmt {

namespace {

struct Conversion {
    bool left = false;
    bool zero = false;
    unsigned width = 0;
};

void put_text(Writer& out, const Conversion& conv, const char* s, size_t n) {
    unsigned pad = conv.width > n ? static_cast<unsigned>(conv.width - n) : 0;
    if (!conv.left) out.pad(' ', pad);
    out.put(s, n);
    if (conv.left) out.pad(' ', pad);
}

// The digits of `magnitude` in `base`, written backwards from `end`; gives
// back where they start.
char* digits_before(char* end, unsigned long magnitude, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        *--end = set[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    return end;
}

void put_number(Writer& out, const Conversion& conv, unsigned long magnitude, bool negative, unsigned base, bool upper) {
    char digits[24];
    const size_t n = static_cast<size_t>(digits_before(digits + sizeof digits, magnitude, base, upper) - digits);
    const size_t count = sizeof digits - n;
    size_t total = count + (negative ? 1 : 0);
    unsigned pad = conv.width > total ? static_cast<unsigned>(conv.width - total) : 0;
    if (!conv.left && !conv.zero) out.pad(' ', pad);
    if (negative) out.put_byte('-');
    if (!conv.left && conv.zero) out.pad('0', pad);
    out.put(digits + n, count);
    if (conv.left) out.pad(' ', pad);
}

}  // namespace

void Writer::put_long(const char* bytes, size_t count) {
    // A line feed among the bytes of a sink in disk form: a byte at a time.
    if (sink_.disk_form && __builtin_memchr(bytes, '\n', count)) {
        for (size_t i = 0; i < count; ++i) put_byte(bytes[i]);
        return;
    }
    if (count > static_cast<size_t>(bytes_ + sizeof bytes_ - at_)) {
        flush();
        if (count >= sizeof bytes_) {
            sink_.put(&sink_, bytes, count);
            return;
        }
    }
    __builtin_memcpy(at_, bytes, count);
    at_ += count;
}

void Writer::pad_long(char c, unsigned count) {
    while (count > 0) {
        if (at_ == bytes_ + sizeof bytes_) flush();
        size_t n = static_cast<size_t>(bytes_ + sizeof bytes_ - at_);
        if (n > count) n = count;
        __builtin_memset(at_, c, n);
        at_ += n;
        count -= static_cast<unsigned>(n);
    }
}

void Writer::put_decimal(unsigned long value, unsigned width, char fill) {
    // Dates and times: two digits, without the general conversion.
    if (width == 2 && value < 100) {
        put_byte(value < 10 ? fill : static_cast<char>('0' + value / 10));
        put_byte(static_cast<char>('0' + value % 10));
        return;
    }
    char digits[24];
    const char* start = digits_before(digits + sizeof digits, value, 10, false);
    const size_t count = static_cast<size_t>(digits + sizeof digits - start);
    if (width > count) pad(fill, static_cast<unsigned>(width - count));
    put(start, count);
}

void Writer::flush() {
    if (at_ != bytes_) sink_.put(&sink_, bytes_, static_cast<size_t>(at_ - bytes_));
    at_ = bytes_;
}

void vformat(Sink& sink, const char* format, va_list args) {
    Writer out(sink);
    const char* p = format;
    for (;;) {
        // The literal run up to the next directive.
        const char* run = p;
        while (*p && *p != '%') ++p;
        out.put(run, static_cast<size_t>(p - run));
        if (!*p) break;
        const char* directive = p++;
        Conversion conv;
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
            put_text(out, conv, s, __builtin_strlen(s));
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            put_text(out, conv, &c, c ? 1 : 0);
            break;
        }
        case 'd':
        case 'i': {
            long v = is_long ? va_arg(args, long) : va_arg(args, int);
            unsigned long m = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
            put_number(out, conv, m, v < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long v = is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            put_number(out, conv, v, false, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case '%':
            out.put_byte('%');
            break;
        default:
            // An unknown directive is written as it stands.
            if (*p) ++p;
            out.put(directive, static_cast<size_t>(p - directive));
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

struct BufferSink {
    Sink sink;
    char* dst;
    size_t room;
    size_t used;  // bytes the whole text has so far
};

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
    BufferSink b{{buffer_put, false}, dst, room, 0};
    vformat(b.sink, format, args);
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
