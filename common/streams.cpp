#include "common/streams.h"

// The C library's copies, called by name rather than through the builtin: a
// size-optimising compiler expands the builtin in line a byte at a time,
// where the library moves the long runs of a menu a machine word at a time.
// memccpy copies up to and including a given byte, here a line feed, and
// tells where it stopped: one call for each run of a text.
extern "C" void* memcpy(void* dst, const void* src, size_t count);
extern "C" void* memccpy(void* dst, const void* src, int c, size_t count);

void TextOutput::open(dos::Handle handle, char* buffer, uint16_t capacity) {
    sink_.put = &TextOutput::put;
    handle_ = handle;
    buffer_ = buffer;
    capacity_ = capacity;
    used_ = 0;
    failed_ = false;
}

void TextOutput::flush() {
    if (used_ == 0) return;
    dos::Result<uint16_t> written = dos::write_file(handle_, buffer_, used_);
    if (!written.ok() || written.value != used_) failed_ = true;
    used_ = 0;
}

void TextOutput::spill() {
    const uint16_t over = static_cast<uint16_t>(used_ - capacity_);
    used_ = capacity_;
    flush();
    memcpy(buffer_, buffer_ + capacity_, over);
    used_ = over;
}

void TextOutput::put_byte(char c) {
    if (used_ == capacity_) flush();
    buffer_[used_++] = c;
}

void TextOutput::put_run(const char* bytes, size_t count) {
    while (count > 0) {
        if (used_ == capacity_) flush();
        const size_t room = capacity_ - used_;
        const size_t n = count < room ? count : room;
        memcpy(buffer_ + used_, bytes, n);
        used_ = static_cast<uint16_t>(used_ + n);
        bytes += n;
        count -= n;
    }
}

// A few bytes go into the buffer one at a time, while it holds a CR LF
// more; that costs less than the calls a run costs. Longer texts go in a
// run at a time, each up to and including a line feed or as far as the
// buffer's room, the line feed made CR LF. The buffer is written out only
// when it is full, so a CR LF may lie across two writes, whichever way the
// bytes went in.
constexpr size_t few_bytes = 16;

void TextOutput::write_bytes(const char* bytes, size_t count) {
    if (count < few_bytes) {
        char* at = buffer_ + used_;
        char* const last = buffer_ + capacity_ - 1;
        const char* const end = bytes + count;
        for (; bytes < end && at < last; ++bytes) {
            if (*bytes == '\n') *at++ = '\r';
            *at++ = *bytes;
        }
        used_ = static_cast<uint16_t>(at - buffer_);
        count = static_cast<size_t>(end - bytes);
    }
    while (count > 0) {
        if (used_ == capacity_) flush();
        char* at = buffer_ + used_;
        const size_t room = static_cast<size_t>(capacity_ - used_);
        const size_t n = count < room ? count : room;
        char* end = static_cast<char*>(memccpy(at, bytes, '\n', n));
        if (!end) {
            used_ = static_cast<uint16_t>(used_ + n);
            bytes += n;
            count -= n;
            continue;
        }
        const size_t run = static_cast<size_t>(end - at);
        end[-1] = '\r';
        used_ = static_cast<uint16_t>(used_ + run);
        bytes += run;
        count -= run;
        put_byte('\n');
    }
}

void TextOutput::write(const char* s) {
    // Most texts written whole are names and short settings: their bytes go
    // in as they are read, with no measuring first.
    char* at = buffer_ + used_;
    char* const last = buffer_ + capacity_ - 1;
    for (; *s && at < last; ++s) {
        if (*s == '\n') *at++ = '\r';
        *at++ = *s;
    }
    used_ = static_cast<uint16_t>(at - buffer_);
    if (*s) write_bytes(s, __builtin_strlen(s));
}

DiskText measure_disk_text(const char* s) {
    const size_t n = __builtin_strlen(s);
    return {s, static_cast<uint16_t>(n), !__builtin_memchr(s, '\n', n)};
}

char* put_disk_text(char* at, const DiskText& t) {
    if (!t.plain) return put_disk_form(at, t.text);
    __builtin_memcpy(at, t.text, t.length);
    return at + t.length;
}

size_t disk_form(char* text, size_t length, size_t room) {
    size_t feeds = 0;
    for (const char* p = text; (p = static_cast<const char*>(__builtin_memchr(p, '\n', length - (p - text))));
         ++p)
        ++feeds;
    const size_t whole = length + feeds;
    // From the end down: every byte moves up by the line feeds before it,
    // so none is overwritten before it has moved.
    size_t to = whole;
    for (size_t from = length; from > 0;) {
        const char c = text[--from];
        if (--to < room) text[to] = c;
        if (c == '\n' && --to < room) text[to] = '\r';
    }
    const size_t kept = whole < room ? whole : room;
    text[kept] = '\0';
    return kept;
}

void TextOutput::put(fmt::Sink* self, const char* bytes, size_t count) {
    reinterpret_cast<TextOutput*>(self)->write_bytes(bytes, count);
}


void TextOutput::vprint(const char* format, va_list args) { fmt::vformat(sink_, format, args); }

void TextOutput::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
}

namespace console {

void print(dos::Handle handle, const char* format, ...) {
    char buffer[128];
    TextOutput out;
    out.open(handle, buffer, sizeof buffer);
    va_list args;
    va_start(args, format);
    out.vprint(format, args);
    va_end(args);
    out.flush();
}

}  // namespace console

void TextInput::open(dos::Handle handle) {
    handle_ = handle;
    position_ = 0;
    filled_ = 0;
    stop_ = 0;
    pending_ = -2;
    ended_ = false;
    failed_ = false;
}

int TextInput::raw_byte() {
    if (ended_) return -1;
    if (position_ == filled_) {
        dos::Result<uint16_t> got = dos::read_file(handle_, buffer_, sizeof buffer_);
        if (!got.ok() || got.value == 0) {
            failed_ = !got.ok();
            ended_ = true;
            return -1;
        }
        position_ = 0;
        filled_ = got.value;
        const void* eof = __builtin_memchr(buffer_, '\x1A', filled_);
        stop_ = eof ? static_cast<uint16_t>(static_cast<const char*>(eof) - buffer_) : filled_;
    }
    return static_cast<unsigned char>(buffer_[position_++]);
}

int TextInput::text_byte() {
    int c;
    if (pending_ != -2) {
        c = pending_;
        pending_ = -2;
    } else {
        c = raw_byte();
    }
    if (c == 0x1A) {
        ended_ = true;
        return -1;
    }
    if (c == '\r') {
        int next = raw_byte();
        if (next == '\n') return '\n';
        pending_ = next;  // a lone CR stays; -1 is kept as the end
    }
    return c;
}

size_t TextInput::read_line(char* line, size_t max) {
    size_t n = 0;
    while (n < max) {
        // The bytes that the buffer holds before its first Ctrl-Z are copied
        // as a run, up to and including the first line feed, a CR LF before
        // it made a line feed; a CR elsewhere stays as it is. A run that
        // ends without a line feed leaves a CR at its end, which the next
        // byte may make a CR LF: that byte, and the Ctrl-Z, go the
        // byte-by-byte way below.
        if (pending_ == -2 && !ended_) {
            size_t k = static_cast<size_t>(stop_ - position_);
            if (k > max - n) k = max - n;
            char* const at = line + n;
            if (char* end = static_cast<char*>(memccpy(at, buffer_ + position_, '\n', k))) {
                const size_t run = static_cast<size_t>(end - at);
                position_ = static_cast<uint16_t>(position_ + run);
                n += run;
                if (run >= 2 && end[-2] == '\r') {
                    end[-2] = '\n';
                    --n;
                }
                break;
            }
            if (k > 0 && at[k - 1] == '\r') --k;
            n += k;
            position_ = static_cast<uint16_t>(position_ + k);
            if (n == max) break;
        }
        int c = text_byte();
        if (c < 0) break;
        line[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    line[n] = '\0';
    return n;
}
