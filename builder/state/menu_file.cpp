#include "builder/state/menu_file.h"

#include "common/fixed_text.h"
#include "common/text.h"
#include "platform/names/dos_names.h"

namespace {

namespace names = dos::names;

// The marks that begin the extensions of the new file and of the old one
// while it is kept aside.
constexpr char fresh_mark = '$';
constexpr char previous_mark = '~';

// One of the pair beside the menu file, made when a step needs it. Room
// for the longest menu file path (@OUTFILE holds 99 bytes) with the longest
// name put in place of its own.
FixedText<99 + 12> sibling;

// Whole characters of `text` up to `room` bytes: the bytes they take.
size_t whole_characters(names::Text text, size_t room) {
    size_t at = 0;
    while (at < text.size) {
        const size_t n = names::character_size(text, at);
        if (at + n > room) break;
        at += n;
    }
    return at;
}

// `path`'s sibling with `mark` into `sibling`. False when the path names
// no file (it ends in a separator, or is empty), the sibling does not fit,
// or it would be the menu file's own name ("MENU.$$$").
bool make_sibling(const char* path, char mark) {
    const names::Text whole(path);
    const size_t start = names::name_start(whole);
    const names::Text name = whole.from(start);
    if (name.size == 0) return false;
    size_t dot = 0;
    while (dot < name.size && name.data[dot] != '.') ++dot;
    const size_t base = whole_characters(name.part(0, dot), 8);
    const names::Text extension = dot < name.size ? name.from(dot + 1) : names::Text("", 0);
    const size_t kept = whole_characters(extension, 2);
    const size_t length = start + base + 2 + kept;
    if (length > sibling.room) return false;
    char* out = sibling.buffer();
    __builtin_memcpy(out, path, start + base);
    out[start + base] = '.';
    out[start + base + 1] = mark;
    __builtin_memcpy(out + start + base + 2, extension.data, kept);
    out[length] = '\0';
    return !text::equal_ignoring_case(out + start, name.data);
}

}  // namespace

bool create_menu_file(MenuFile& file, const char* path) {
    file.path = path;
    file.in_place = true;
    // DOS refuses to create a file over a folder or a read-only file; the
    // pair beside it would not.
    dos::Result<uint16_t> attributes = dos::get_file_attributes(path);
    if (attributes.ok() && (attributes.value & (dos::attr_directory | dos::attr_read_only))) return false;
    const names::Text whole(path);
    const bool device = names::device_named(whole.from(names::name_start(whole))) != names::Device::none;
    if (!device && make_sibling(path, fresh_mark)) {
        dos::Result<dos::Handle> made = dos::create_file(sibling.c_str());
        if (made.ok()) {
            file.handle = made.value;
            file.in_place = false;
            return true;
        }
    }
    dos::Result<dos::Handle> made = dos::create_file(path);
    file.handle = made.value;
    return made.ok();
}

bool put_menu_file_in_place(MenuFile& file, const dos::FileStamp* stamp) {
    if (stamp) (void)dos::set_file_stamp(file.handle, *stamp);
    const bool closed = dos::close_file(file.handle).ok();
    if (file.in_place) return closed;
    if (closed) {
        // A pair left by a run that was cut off goes first, so that the old
        // file can take the name.
        (void)make_sibling(file.path, previous_mark);
        const dos::Status cleared = dos::delete_file(sibling.c_str());
        const dos::Status aside = cleared.ok() || cleared.error == dos::Error::file_not_found
                                      ? dos::rename_file(file.path, sibling.c_str())
                                      : cleared;
        // No old file: nothing to keep aside.
        const bool kept = aside.ok();
        if (kept || aside.error == dos::Error::file_not_found) {
            (void)make_sibling(file.path, fresh_mark);
            if (dos::rename_file(sibling.c_str(), file.path).ok()) {
                if (kept) {
                    (void)make_sibling(file.path, previous_mark);
                    (void)dos::delete_file(sibling.c_str());
                }
                return true;
            }
            if (kept) {
                (void)make_sibling(file.path, previous_mark);
                (void)dos::rename_file(sibling.c_str(), file.path);
            }
        }
    }
    (void)make_sibling(file.path, fresh_mark);
    (void)dos::delete_file(sibling.c_str());
    return false;
}

void discard_menu_file(MenuFile& file) {
    (void)dos::close_file(file.handle);
    if (file.in_place) return;
    (void)make_sibling(file.path, fresh_mark);
    (void)dos::delete_file(sibling.c_str());
}
