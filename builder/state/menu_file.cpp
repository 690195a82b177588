#include "builder/state/menu_file.h"

#include "common/fixed_text.h"
#include "platform/names/dos_names.h"

namespace {

namespace names = dos::names;

// The marks that begin the extensions of the new file and of the old one
// while it is kept aside.
constexpr char fresh_mark = '$';
constexpr char previous_mark = '~';

// The pair beside the menu file being written: its path with the mark's
// place, which each step sets to the name it needs. Room for the longest
// menu file path (@OUTFILE holds 99 bytes) with the longest name put in
// place of its own.
FixedText<99 + 12> sibling;
size_t mark_at;

void set_mark(char mark) { sibling.data[mark_at] = mark; }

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

// Whether `extension` begins with three of `mark`. The pair keeps the
// menu file's name and puts the mark before the first two characters of
// its extension, so a name of the pair is the menu file's own, as DOS reads
// a name (by its first eight and three characters), exactly when the
// extension begins with three of that name's mark.
bool begins_with_three(names::Text extension, char mark) {
    return extension.size >= 3 && extension.data[0] == mark && extension.data[1] == mark && extension.data[2] == mark;
}

// `path`'s pair into `sibling`, the new file's name set. False when the
// path names no file (it ends in a separator, or is empty) or a device,
// the pair does not fit, or either name of the pair is the menu file's own
// as DOS reads it ("MENU.$$$", "MENU.~~~", "MENU.$$$X"): the new file
// would be the old one, or the old one would be deleted as one left
// behind before the new one has its name.
bool make_sibling(const char* path) {
    const names::Text whole(path);
    const size_t start = names::name_start(whole);
    const names::Text name = whole.from(start);
    if (name.size == 0 || names::device_named(name) != names::Device::none) return false;
    size_t dot = 0;
    while (dot < name.size && name.data[dot] != '.') ++dot;
    const size_t base = whole_characters(name.part(0, dot), 8);
    const names::Text extension = dot < name.size ? name.from(dot + 1) : names::Text("", 0);
    if (begins_with_three(extension, fresh_mark) || begins_with_three(extension, previous_mark)) return false;
    const size_t kept = whole_characters(extension, 2);
    const size_t length = start + base + 2 + kept;
    if (length > sibling.room) return false;
    char* out = sibling.buffer();
    __builtin_memcpy(out, path, start + base);
    out[start + base] = '.';
    mark_at = start + base + 1;
    __builtin_memcpy(out + mark_at + 1, extension.data, kept);
    out[length] = '\0';
    set_mark(fresh_mark);
    return true;
}

}  // namespace

bool create_menu_file(MenuFile& file, const char* path) {
    file.path = path;
    file.in_place = true;
    // DOS refuses to create a file over a folder or a read-only file; the
    // pair beside it would not.
    dos::Result<uint16_t> attributes = dos::get_file_attributes(path);
    if (attributes.ok() && (attributes.value & (dos::attr_directory | dos::attr_read_only))) return false;
    dos::Result<dos::Handle> made{0, dos::Error::file_not_found};
    if (make_sibling(path)) made = dos::create_file(sibling.c_str());
    file.in_place = !made.ok();
    if (file.in_place) made = dos::create_file(path);
    file.handle = made.value;
    return made.ok();
}

bool put_menu_file_in_place(MenuFile& file, const dos::FileStamp* stamp) {
    if (stamp) (void)dos::set_file_stamp(file.handle, *stamp);
    bool placed = dos::close_file(file.handle).ok();
    if (file.in_place) return placed;
    // The old file goes aside under its own name, after one left by a run
    // that was cut off; there may be no old file at all.
    bool kept = false;
    if (placed) {
        set_mark(previous_mark);
        dos::Error aside = dos::delete_file(sibling.c_str()).error;
        if (aside == dos::Error::none || aside == dos::Error::file_not_found)
            aside = dos::rename_file(file.path, sibling.c_str()).error;
        kept = aside == dos::Error::none;
        placed = kept || aside == dos::Error::file_not_found;
    }
    set_mark(fresh_mark);
    if (placed) placed = dos::rename_file(sibling.c_str(), file.path).ok();
    if (!placed) (void)dos::delete_file(sibling.c_str());
    if (kept) {
        // Cleared away once the new file has the name; else put back.
        set_mark(previous_mark);
        if (placed) (void)dos::delete_file(sibling.c_str());
        else (void)dos::rename_file(sibling.c_str(), file.path);
    }
    return placed;
}

void discard_menu_file(MenuFile& file) {
    (void)dos::close_file(file.handle);
    if (file.in_place) return;
    set_mark(fresh_mark);
    (void)dos::delete_file(sibling.c_str());
}
