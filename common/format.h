// The programs' own formatter: the printf subset that the menu and console
// texts use, so that the DOS build and the host build format alike.
//
//   %s %c %d %i %u %x %X %%, with l for long (%ld %lu %lx)
//   a width, and the flags '-' (left-justify) and '0' (pad with zeros)
//
// %c with the NUL character writes nothing: no text this system writes may
// hold a NUL byte, and an unset one-character setting is shown empty.
#pragma once

#include <stdarg.h>
#include <stddef.h>

namespace fmt {

// Where formatted bytes go.
struct Sink {
    void (*put)(Sink* self, const char* bytes, size_t count);
    // Set by a sink that stores its bytes as a text-mode file holds them:
    // the formatter then turns each line feed into CR LF as it copies the
    // text, and `put` gets bytes to store as they are. A sink initialised
    // as {put} leaves it false.
    bool disk_form;
};

// Gathers pieces of text and hands them to a sink in whole runs, so that a
// sink such as the menu stream sees a call for every line or so rather than
// one for every conversion, literal run and padding byte. Short pieces are
// copied a byte at a time in line, where a call would cost more than the
// copy. What is gathered goes to the sink at flush() and at the end of the
// writer's life.
class Writer {
public:
    explicit Writer(Sink& sink) : sink_(sink), at_(bytes_) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    [[gnu::always_inline]] void put_byte(char c) {
        if (c == '\n' && sink_.disk_form) store('\r');
        store(c);
    }
    [[gnu::always_inline]] void put(const char* bytes, size_t count) {
        // A local pointer, which the byte stores cannot be taken to change.
        char* at = at_;
        if (count <= 8 && count + 1 <= static_cast<size_t>(bytes_ + sizeof bytes_ - at)) {
            for (size_t i = 0; i < count; ++i) {
                // A line feed is nearly always a piece's last byte.
                if (bytes[i] == '\n' && sink_.disk_form) {
                    at_ = at + i;
                    put_long(bytes + i, count - i);
                    return;
                }
                at[i] = bytes[i];
            }
            at_ = at + count;
        } else {
            put_long(bytes, count);
        }
    }
    // The bytes of `s` up to its terminator. Most texts of a menu line are a
    // few bytes long: those are measured and copied in line, the rest of a
    // longer one with the string instructions.
    [[gnu::always_inline]] void put(const char* s) {
        size_t n = 0;
        while (n < 8 && s[n]) ++n;
        if (s[n]) n += __builtin_strlen(s + n);
        put(s, n);
    }
    // `c`, or nothing for the NUL character, as "%c" writes it.
    [[gnu::always_inline]] void put_char(char c) {
        if (c) put_byte(c);
    }
    // `count` copies of `c`, which is no line feed.
    [[gnu::always_inline]] void pad(char c, unsigned count) {
        if (count) pad_long(c, count);
    }
    // `value` in decimal, right-justified in `width` with `fill` (' ' or
    // '0') before it, as "%5lu" and "%02u" write it.
    void put_decimal(unsigned long value, unsigned width, char fill);
    void flush();

private:
    [[gnu::always_inline]] void store(char c) {
        if (at_ == bytes_ + sizeof bytes_) flush();
        *at_++ = c;
    }
    void put_long(const char* bytes, size_t count);
    void pad_long(char c, unsigned count);

    Sink& sink_;
    char* at_;
    char bytes_[160];
};

void vformat(Sink& sink, const char* format, va_list args);
void format(Sink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats into `dst`, which has room `room`; the text is cut at the room and
// always terminated. Gives back the length the whole text has, so a result
// above `room` tells that it was cut.
size_t vformat_to(char* dst, size_t room, const char* format, va_list args);
size_t format_to(char* dst, size_t room, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Formats piece after piece onto the end of a bounded buffer of room
// `room`; the text stays terminated and is cut at the room.
class BufferWriter {
public:
    BufferWriter(char* dst, size_t room) : start_(dst), at_(dst), end_(dst + room) { *dst = '\0'; }
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    size_t length() const { return static_cast<size_t>(at_ - start_); }
    // True once a piece did not fit whole.
    bool cut() const { return cut_; }

private:
    char* start_;
    char* at_;
    char* end_;
    bool cut_ = false;
};

}  // namespace fmt
