// The outcome of each kind of case; see cases.h for the forms.
#include "tests/conformance/runner.h"

#include <stdint.h>

#include "common/format.h"
#include "common/text.h"
#include "platform/dos.h"
#include "platform/text_search.h"

namespace conformance {

namespace {

// The outcome being written, cut at its room.
using Outcome = fmt::BufferWriter;

// The outcome shows the error as its decimal number, so answers from different backends compare as
// plain text.
void add_error(Outcome& out, dos::Error e) { out.add("error %u", static_cast<unsigned>(e)); }

// Four hex digits at `s`.
uint16_t parse_hex(const char* s) {
    uint16_t value = 0;
    // Stops at four digits or at the end of the string, so a shorter text gives the value of the
    // digits it has.
    for (int i = 0; i < 4 && s[i]; ++i) {
        const char c = s[i];
        // Digits must be upper case: "1F" gives 1, then 1 * 16 + 15 = 31. A lower-case letter
        // would yield more than four bits and spoil the digit before it.
        value = static_cast<uint16_t>(value << 4 | (c <= '9' ? c - '0' : c - 'A' + 10));
    }
    return value;
}

// Reads the file open as `handle` to its end into the outcome; a device
// that never ends is read four times.
void read_all(dos::Handle handle, Outcome& out) {
    // Room for 64 bytes a read and the NUL that "%s" needs.
    char buffer[65];
    for (int reads = 0;; ++reads) {
        // The end shows only as a read of 0 bytes, which must come within the four reads. With
        // full reads of 64 bytes, that allows a file of at most 192 bytes before " and on" is
        // added.
        if (reads == 4) {
            out.add(" and on");
            return;
        }
        dos::Result<uint16_t> got = dos::read_file(handle, buffer, sizeof buffer - 1);
        if (!got.ok()) {
            out.add(" then ");
            add_error(out, got.error);
            return;
        }
        if (got.value == 0) return;
        buffer[got.value] = '\0';
        out.add("%s", buffer);
    }
}

void read_path(const char* path, Outcome& out) {
    dos::Result<dos::Handle> opened = dos::open_file(path, dos::Access::read);
    if (!opened.ok()) {
        add_error(out, opened.error);
        return;
    }
    // Written only after the open succeeded, so an empty file ("read ") differs from one that
    // cannot be opened ("error N").
    out.add("read ");
    read_all(opened.value, out);
    (void)dos::close_file(opened.value);
}

// What writing a case's text to the file it creates gave back.
struct Written {
    // Both fields are set only when create_and_write returns true.
    dos::Result<uint16_t> write;
    bool closed;
};

// Creates `c.path`, writes `c.text` and closes it; false, with the error
// as the outcome, when the create failed.
bool create_and_write(const Case& c, Outcome& out, Written& written) {
    // Only Op::create_new takes the create-new service; other operations that come here,
    // write_device among them, use the plain create.
    dos::Result<dos::Handle> made = c.op == Op::create_new ? dos::create_new_file(c.path) : dos::create_file(c.path);
    if (!made.ok()) {
        add_error(out, made.error);
        return false;
    }
    written.write = dos::write_file(made.value, c.text, static_cast<uint16_t>(text::length(c.text)));
    // Closed even when the write failed, so that no handle stays open into the cases that follow.
    written.closed = dos::close_file(made.value).ok();
    return true;
}

void create(const Case& c, Outcome& out) {
    Written written;
    if (!create_and_write(c, out, written)) return;
    // DOS reports a full disk as a successful write of fewer bytes, so the count is compared as
    // well as the status.
    if (!written.write.ok() || written.write.value != text::length(c.text) || !written.closed) {
        out.add("made, not written");
        return;
    }
    out.add("made, ");
    // Reads back by c.check, which lets a case create a file under one spelling of its name and
    // look for it under another.
    read_path(c.check, out);
}

// 4Eh/4Fh: the names found, or the first entry's fields.
void find(const Case& c, Outcome& out) {
    // Holds the search's state as well as the entry found: find_next goes on from what find_first
    // left here.
    static dos::FindData dta;
    dos::Status st = dos::find_first(c.path, c.number, dta);
    if (!st.ok()) {
        add_error(out, st.error);
        return;
    }
    if (c.op == Op::find_entry) {
        out.add("entry %s attr %02X size %lu time %04X date %04X", dta.name, dta.attribute,
                static_cast<unsigned long>(dta.size), dta.time, dta.date);
        return;
    }
    out.add("found");
    // The first pass prints find_first's entry, and each later one find_next's. A folder's name
    // gets a trailing backslash.
    for (; st.ok(); st = dos::find_next(dta)) out.add(" %s%s", dta.name, dta.attribute & dos::attr_directory ? "\\" : "");
    // Running out of names is the normal end of a search; another error is added after the names
    // already found.
    if (st.error != dos::Error::no_more_files) {
        out.add(" then ");
        add_error(out, st.error);
    }
}

void stamp_of(dos::Handle handle, Outcome& out) {
    dos::Result<dos::FileStamp> got = dos::get_file_stamp(handle);
    if (!got.ok()) {
        add_error(out, got.error);
        return;
    }
    // The raw DOS words: 10:00:00 on 15 June 1995 gives "stamp 5000 1ECF", from 10 << 11 and 15 <<
    // 9 | 6 << 5 | 15.
    out.add("stamp %04X %04X", got.value.time, got.value.date);
}

void stamp(const char* path, Outcome& out) {
    dos::Result<dos::Handle> opened = dos::open_file(path, dos::Access::read);
    if (!opened.ok()) {
        add_error(out, opened.error);
        return;
    }
    stamp_of(opened.value, out);
    (void)dos::close_file(opened.value);
}

void set_stamp(const Case& c, Outcome& out) {
    dos::Result<dos::Handle> opened = dos::open_file(c.path, dos::Access::read_write);
    if (!opened.ok()) {
        add_error(out, opened.error);
        return;
    }
    // c.text holds the time word, one separator and the date word, as in "5000 1ECF"; the date
    // therefore starts at offset 5.
    const dos::FileStamp words{parse_hex(c.text), parse_hex(c.text + 5)};
    dos::Status set = dos::set_file_stamp(opened.value, words);
    (void)dos::close_file(opened.value);
    if (!set.ok()) {
        add_error(out, set.error);
        return;
    }
    // Opens the file again after the close, so the outcome shows the stamp that outlasted the
    // handle it was set through.
    stamp(c.path, out);
}

void environment(const Case& c, Outcome& out) {
    char value[64];
    // The case chooses the room offered, which lets it ask with too little; 10 stays 10, while 64
    // or more becomes 63 to stay inside the buffer.
    const uint16_t room = c.number < sizeof value ? c.number : sizeof value - 1;
    dos::Result<uint16_t> got = dos::get_environment(c.path, value, room);
    if (!got.ok()) {
        add_error(out, got.error);
        return;
    }
    out.add("value %s (%u)", value, got.value);
}

// A handle used against its access: the service's answer.
void misuse(const Case& c, Outcome& out) {
    const dos::Access access = c.op == Op::read_write_only ? dos::Access::write : dos::Access::read;
    dos::Result<dos::Handle> opened = dos::open_file(c.path, access);
    if (!opened.ok()) {
        // The prefix keeps a failed open apart from the refusal the case is after.
        out.add("open ");
        add_error(out, opened.error);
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
        // The first close's result is dropped; the second one's is the answer.
        error = dos::close_file(opened.value).error;
    }
    // close_twice has already given its handle back, while the other two operations still hold
    // theirs.
    if (c.op != Op::close_twice) (void)dos::close_file(opened.value);
    if (error == dos::Error::none) out.add("done");
    else add_error(out, error);
}

// 4300h on `path`: "attr NN" or the error.
void attributes_of(const char* path, Outcome& out) {
    dos::Result<uint16_t> got = dos::get_file_attributes(path);
    if (got.ok()) out.add("attr %02X", got.value);
    else add_error(out, got.error);
}

void remove(const Case& c, Outcome& out) {
    dos::Status deleted = dos::delete_file(c.path);
    if (!deleted.ok()) {
        add_error(out, deleted.error);
        return;
    }
    // Asking for the attributes afterwards shows whether the name is really gone, not just that
    // the service reported success.
    out.add("deleted, then ");
    attributes_of(c.path, out);
}

void rename(const Case& c, Outcome& out) {
    dos::Status renamed = dos::rename_file(c.path, c.check);
    if (!renamed.ok()) {
        add_error(out, renamed.error);
        return;
    }
    // Three checks follow: the content and the stamp under the new name c.check, then what the old
    // name c.path answers.
    out.add("renamed, ");
    read_path(c.check, out);
    out.add(", ");
    stamp(c.check, out);
    out.add(", old ");
    attributes_of(c.path, out);
}

// A device written through a handle of its own, and what the existence
// test says of its name afterwards.
void write_device(const Case& c, Outcome& out) {
    Written written;
    if (!create_and_write(c, out, written)) return;
    // The count is printed as the device gave it, without comparing it with the text's length.
    if (written.write.ok()) out.add("written %u", written.write.value);
    else add_error(out, written.write.error);
    out.add(", ");
    attributes_of(c.path, out);
}

// Where dos::find_last finds the needle in the text, which is copied to an
// even address and then to an odd one: the real-mode search goes by pairs
// of bytes at even and at odd addresses apart.
void find_last(const Case& c, Outcome& out) {
    // Holds the longest text in its odd position: 1 byte of shift, 200 of text and the NUL make
    // 202 of the 204 bytes.
    alignas(2) static char buffer[2 + outcome_room + 2];
    const size_t n = text::length(c.text);
    if (n > outcome_room) {
        out.add("text too long");
        return;
    }
    long at[2];
    for (int shift = 0; shift < 2; ++shift) {
        char* const text = buffer + shift;
        // '@' stands for a NUL byte, which c.text cannot hold itself. The length was taken before
        // the exchange, so "ab@c" is searched as four bytes.
        for (size_t i = 0; i < n; ++i) text[i] = c.text[i] == '@' ? '\0' : c.text[i];
        text[n] = '\0';
        const char* found = dos::find_last(text, text + n, c.check);
        // Offsets count from the shifted start, so both runs must give the same number.
        at[shift] = found ? static_cast<long>(found - text) : -1;
    }
    // Agreement gives one answer, such as "at 5"; a difference shows both, such as "even 5, odd
    // -1", where -1 means not found.
    if (at[0] == at[1]) {
        if (at[0] < 0) out.add("none");
        else out.add("at %ld", at[0]);
    } else {
        out.add("even %ld, odd %ld", at[0], at[1]);
    }
}

}  // namespace

void run_case(const Case& c, char* text) {
    // The room leaves out the NUL, so the caller's buffer needs one byte more.
    Outcome out(text, outcome_room);
    // There is no default: an operation without a case here would add nothing to the outcome.
    switch (c.op) {
        case Op::first_handle: {
            dos::Result<dos::Handle> opened = dos::open_file(c.path, dos::Access::read);
            if (!opened.ok()) {
                add_error(out, opened.error);
                return;
            }
            // The number depends on which handles are already open, so a handle left open by an
            // earlier case would change this outcome.
            out.add("handle %u", opened.value);
            (void)dos::close_file(opened.value);
            return;
        }
        case Op::attributes: attributes_of(c.path, out); return;
        case Op::read: read_path(c.path, out); return;
        case Op::create:
        case Op::create_new: create(c, out); return;
        case Op::find:
        case Op::find_entry: find(c, out); return;
        case Op::stamp: stamp(c.path, out); return;
        case Op::set_stamp: set_stamp(c, out); return;
        case Op::environment: environment(c, out); return;
        case Op::read_write_only:
        case Op::write_read_only:
        case Op::close_twice: misuse(c, out); return;
        case Op::remove: remove(c, out); return;
        case Op::rename: rename(c, out); return;
        case Op::write_device: write_device(c, out); return;
        case Op::find_last: find_last(c, out); return;
    }
}

}  // namespace conformance
