// The outcome of each kind of case; see cases.h for the forms.
#include "tests/conformance/runner.h"

#include <stdint.h>

#include "platform/dos.h"

namespace conformance {

namespace {

// The outcome being written: appends cut at the room, marked "...".
class Outcome {
public:
    explicit Outcome(char* out) : out_(out) { out_[0] = '\0'; }

    Outcome& text(const char* s) {
        for (; s && *s; ++s) put(*s);
        return *this;
    }
    Outcome& bytes(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) put(s[i]);
        return *this;
    }
    Outcome& decimal(uint32_t value) {
        char digits[10];
        size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        while (n) put(digits[--n]);
        return *this;
    }
    Outcome& hex(uint16_t value, int width) {
        for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) put("0123456789ABCDEF"[(value >> shift) & 0xF]);
        return *this;
    }
    Outcome& error(dos::Error e) { return text("error ").decimal(static_cast<uint16_t>(e)); }

private:
    void put(char c) {
        if (length_ == outcome_room) return;
        out_[length_++] = c;
        out_[length_] = '\0';
        if (length_ == outcome_room) {
            out_[length_ - 3] = out_[length_ - 2] = out_[length_ - 1] = '.';
        }
    }
    char* out_;
    size_t length_ = 0;
};

// Four hex digits at `s`.
uint16_t parse_hex(const char* s) {
    uint16_t value = 0;
    for (int i = 0; i < 4 && s[i]; ++i) {
        const char c = s[i];
        value = static_cast<uint16_t>(value << 4 | (c <= '9' ? c - '0' : c - 'A' + 10));
    }
    return value;
}

// Reads the file open as `handle` to its end into the outcome.
void read_all(dos::Handle handle, Outcome& out) {
    char buffer[64];
    for (;;) {
        dos::Result<uint16_t> got = dos::read_file(handle, buffer, sizeof buffer);
        if (!got.ok()) {
            out.text(" then ").error(got.error);
            return;
        }
        if (got.value == 0) return;
        out.bytes(buffer, got.value);
    }
}

void read_path(const char* path, Outcome& out) {
    dos::Result<dos::Handle> opened = dos::open_file(path, dos::Access::read);
    if (!opened.ok()) {
        out.error(opened.error);
        return;
    }
    out.text("read ");
    read_all(opened.value, out);
    (void)dos::close_file(opened.value);
}

void create(const Case& c, Outcome& out) {
    dos::Result<dos::Handle> made = dos::create_file(c.path);
    if (!made.ok()) {
        out.error(made.error);
        return;
    }
    uint16_t length = 0;
    while (c.text[length]) ++length;
    dos::Result<uint16_t> written = dos::write_file(made.value, c.text, length);
    dos::Status closed = dos::close_file(made.value);
    if (!written.ok() || written.value != length || !closed.ok()) {
        out.text("made, not written");
        return;
    }
    out.text("made, ");
    read_path(c.check, out);
}

void find(const Case& c, Outcome& out) {
    static dos::FindData dta;
    dos::Status st = dos::find_first(c.path, c.number, dta);
    if (!st.ok()) {
        out.error(st.error);
        return;
    }
    out.text("found");
    for (; st.ok(); st = dos::find_next(dta)) {
        out.text(" ").text(dta.name);
        if (dta.attribute & dos::attr_directory) out.text("\\");
    }
    if (st.error != dos::Error::no_more_files) out.text(" then ").error(st.error);
}

void find_entry(const Case& c, Outcome& out) {
    static dos::FindData dta;
    dos::Status st = dos::find_first(c.path, c.number, dta);
    if (!st.ok()) {
        out.error(st.error);
        return;
    }
    out.text("entry ").text(dta.name).text(" attr ").hex(dta.attribute, 2).text(" size ").decimal(dta.size);
    out.text(" time ").hex(dta.time, 4).text(" date ").hex(dta.date, 4);
}

void stamp_of(dos::Handle handle, Outcome& out) {
    dos::Result<dos::FileStamp> got = dos::get_file_stamp(handle);
    if (!got.ok()) {
        out.error(got.error);
        return;
    }
    out.text("stamp ").hex(got.value.time, 4).text(" ").hex(got.value.date, 4);
}

void stamp(const Case& c, Outcome& out) {
    dos::Result<dos::Handle> opened = dos::open_file(c.path, dos::Access::read);
    if (!opened.ok()) {
        out.error(opened.error);
        return;
    }
    stamp_of(opened.value, out);
    (void)dos::close_file(opened.value);
}

void set_stamp(const Case& c, Outcome& out) {
    dos::Result<dos::Handle> opened = dos::open_file(c.path, dos::Access::read_write);
    if (!opened.ok()) {
        out.error(opened.error);
        return;
    }
    const dos::FileStamp words{parse_hex(c.text), parse_hex(c.text + 5)};
    dos::Status set = dos::set_file_stamp(opened.value, words);
    (void)dos::close_file(opened.value);
    if (!set.ok()) {
        out.error(set.error);
        return;
    }
    stamp(c, out);
}

void environment(const Case& c, Outcome& out) {
    char value[64];
    const uint16_t room = c.number < sizeof value ? c.number : sizeof value - 1;
    dos::Result<uint16_t> got = dos::get_environment(c.path, value, room);
    if (!got.ok()) {
        out.error(got.error);
        return;
    }
    out.text("value ").text(value).text(" (").decimal(got.value).text(")");
}

// A handle used against its access: the service's answer.
void misuse(const Case& c, Outcome& out) {
    const dos::Access access = c.op == Op::read_write_only ? dos::Access::write : dos::Access::read;
    dos::Result<dos::Handle> opened = dos::open_file(c.path, access);
    if (!opened.ok()) {
        out.text("open ").error(opened.error);
        return;
    }
    char byte = 'x';
    dos::Error error = dos::Error::none;
    if (c.op == Op::read_write_only) {
        error = dos::read_file(opened.value, &byte, 1).error;
    } else if (c.op == Op::write_read_only) {
        error = dos::write_file(opened.value, &byte, 1).error;
    } else {
        (void)dos::close_file(opened.value);
        error = dos::close_file(opened.value).error;
    }
    if (c.op != Op::close_twice) (void)dos::close_file(opened.value);
    if (error == dos::Error::none) out.text("done");
    else out.error(error);
}

}  // namespace

void run_case(const Case& c, char* text) {
    Outcome out(text);
    switch (c.op) {
        case Op::first_handle: {
            dos::Result<dos::Handle> opened = dos::open_file(c.path, dos::Access::read);
            if (!opened.ok()) {
                out.error(opened.error);
                return;
            }
            out.text("handle ").decimal(opened.value);
            (void)dos::close_file(opened.value);
            return;
        }
        case Op::attributes: {
            dos::Result<uint16_t> got = dos::get_file_attributes(c.path);
            if (got.ok()) out.text("attr ").hex(got.value, 2);
            else out.error(got.error);
            return;
        }
        case Op::read: read_path(c.path, out); return;
        case Op::create: create(c, out); return;
        case Op::find: find(c, out); return;
        case Op::find_entry: find_entry(c, out); return;
        case Op::stamp: stamp(c, out); return;
        case Op::set_stamp: set_stamp(c, out); return;
        case Op::environment: environment(c, out); return;
        case Op::read_write_only:
        case Op::write_read_only:
        case Op::close_twice: misuse(c, out); return;
    }
}

}  // namespace conformance
