// Text-mode streams over DOS handles, as a DOS C runtime keeps them: every
// line feed written goes out as CR LF, and reading turns CR LF into a line
// feed and stops at a Ctrl-Z byte. DOS itself moves bytes only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/dos.h"
#include "common/format.h"

// A buffered text-mode output stream. The buffer holds the bytes as they go
// to disk (CR LF already made) and is written out whenever it is full, so a
// menu file is written in whole buffers.
class TextOutput {
public:
    // `buffer` of `capacity` bytes belongs to the caller and must outlive the
    // stream's use.
    void open(dos::Handle handle, char* buffer, uint16_t capacity);

    void write(const char* s);
    void write_bytes(const char* bytes, size_t count);
    // "%c": the character, or nothing for the NUL character.
    void write_char(char c) {
        if (c != '\n' && c && used_ < capacity_) buffer_[used_++] = c;
        else if (c) write_bytes(&c, 1);
    }

    // `count` bytes already in their disk form (see disk_form): copied as
    // they are, line feeds included.
    void write_disk_form(const char* bytes, size_t count) { put_run(bytes, count); }
    // Where the next bytes go, for a caller that puts up to `slack` bytes of
    // disk form there itself and then tells where they end (took_to). The
    // stream's buffer must then hold `slack` bytes beyond its capacity:
    // what runs past the capacity is written out with the full buffer, so
    // the writes are the same as if the bytes had come in any other way.
    static constexpr uint16_t slack = 512;
    [[gnu::always_inline]] char* place() {
        if (used_ == capacity_) flush();
        return buffer_ + used_;
    }
    [[gnu::always_inline]] void took_to(const char* end) {
        used_ = static_cast<uint16_t>(end - buffer_);
        if (used_ > capacity_) spill();
    }
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vprint(const char* format, va_list args);

    // Writes out what the buffer holds.
    void flush();

    // True once a write has failed or come back short (a full disk).
    bool failed() const { return failed_; }

private:
    static void put(fmt::Sink* self, const char* bytes, size_t count);
    void put_byte(char c);
    // Writes out the full buffer and keeps the bytes beyond its capacity.
    void spill();
    // `count` bytes as they are, no line feed among them.
    void put_run(const char* bytes, size_t count);

    fmt::Sink sink_;  // first, so the sink's address is the stream's
    dos::Handle handle_;
    char* buffer_;
    uint16_t capacity_;
    uint16_t used_;
    bool failed_;
};

// Copies `s` to `at` in its disk form, each line feed as CR LF, as a
// text-mode stream writes it; gives back the byte after the copy. At most
// twice the bytes of `s` are written.
inline char* put_disk_form(char* at, const char* s) {
    for (; *s; ++s) {
        if (*s == '\n') *at++ = '\r';
        *at++ = *s;
    }
    return at;
}

// A text that goes into a menu many times, measured once: put by its
// length when it holds no line feed, else a byte at a time with each line
// feed made CR LF (put_disk_form). It points at the text, which must stay
// as it was measured.
struct DiskText {
    const char* text;
    uint16_t length;
    bool plain;  // no line feed
};
DiskText measure_disk_text(const char* s);
char* put_disk_text(char* at, const DiskText& t);

// Turns each line feed of the `length` bytes at `text` into CR LF in place,
// the form a text-mode stream puts on disk, so that a text written many
// times over is converted once. `room` is what the buffer holds before a
// terminator: a text whose disk form is longer is cut at the room. The
// terminator follows the text; gives back its new length.
size_t disk_form(char* text, size_t length, size_t room);

// Console messages: formatted, text mode, written at once.
namespace console {
void print(dos::Handle handle, const char* format, ...) __attribute__((format(printf, 2, 3)));
}

// A text-mode input stream, read through a small buffer of its own.
class TextInput {
public:
    void open(dos::Handle handle);

    // Reads up to `max` bytes into `line`, stopping after the first line
    // feed, and ends it with a NUL (so `line` holds max + 1 bytes). Gives
    // back the number of bytes read; 0 when nothing was left. A NUL byte in
    // the file is read like any other byte.
    size_t read_line(char* line, size_t max);

    // True once a read has failed: the input then ends there, and what was
    // read is not the whole file.
    bool failed() const { return failed_; }

private:
    int raw_byte();  // -1 at the end of the file
    int text_byte();

    dos::Handle handle_;
    char buffer_[256];
    uint16_t position_;
    uint16_t filled_;
    uint16_t stop_;  // the buffer's first Ctrl-Z, or filled_ when it holds none
    int pending_;  // a byte read ahead after a CR, or -2 for none
    bool ended_;
    bool failed_;
};
