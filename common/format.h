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
