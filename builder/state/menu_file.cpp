#include "builder/state/menu_file.h"

#include "platform/names/dos_names.h"

namespace {

namespace names = dos::names;

// The marks that begin the extensions of the new file and of the old one
// while it is kept aside.
constexpr char fresh_mark = '$';
constexpr char previous_mark = '~';

// The pair's name with `mark`.
const char* pair_name(MenuFile& file, char mark) {
    file.pair.data[file.mark_at] = mark;
    return file.pair.c_str();
}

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

// The pair of `file.path` into `file.pair`. False when the path names a
// device, the pair does not fit, or either name of the pair is the menu
// file's own as DOS reads it ("MENU.$$$", "MENU.~~~", "MENU.$$$X"): the
// new file would be the old one, or the old one would be deleted as one
// left behind before the new one has its name.
bool make_pair(MenuFile& file) {
    const names::Text whole(file.path);
    const size_t start = names::name_start(whole);
    const names::Text name = whole.from(start);
    if (names::device_named(name) != names::Device::none) return false;
    size_t dot = 0;
    while (dot < name.size && name.data[dot] != '.') ++dot;
    const size_t base = whole_characters(name.part(0, dot), 8);
    const names::Text extension = dot < name.size ? name.from(dot + 1) : names::Text("", 0);
    if (begins_with_three(extension, fresh_mark) || begins_with_three(extension, previous_mark)) return false;
    const size_t kept = whole_characters(extension, 2);
    const size_t length = start + base + 2 + kept;
    if (length > file.pair.room) return false;
    char* out = file.pair.buffer();
    __builtin_memcpy(out, file.path, start + base);
    out[start + base] = '.';
    file.mark_at = static_cast<uint8_t>(start + base + 1);
    __builtin_memcpy(out + file.mark_at + 1, extension.data, kept);
    out[length] = '\0';
    return true;
}

// A run cut off between the renames (a reset, a power cut) left the old
// file aside and no menu file: it takes its name again, so that the menu
// file is the one before whatever this run comes to. Only a file is put
// back, not a folder of that name. Gives back the menu file's attributes
// afterwards: `missing` (the test that found no menu file) when nothing was
// put back.
dos::Result<uint16_t> put_back_file_kept_aside(MenuFile& file, dos::Result<uint16_t> missing) {
    const char* kept = pair_name(file, previous_mark);
    const dos::Result<uint16_t> aside = dos::get_file_attributes(kept);
    if (!aside.ok() || (aside.value & dos::attr_directory)) return missing;
    return dos::rename_file(kept, file.path).ok() ? aside : missing;
}

// How the new file went in place where the platform has no one-step
// replacement.
enum class Renamed : uint8_t {
    placed,    // the new file has the menu file's name
    not_made,  // it has not; the menu file is the one before
    stranded,  // the old file was deleted and the new one kept its own name
};

// 56h never replaces, so the old file goes aside under its own name (after
// one left by an earlier run) before the new one takes the name; there may
// be no old file at all. Where the old file cannot go aside, as a folder
// holds the name, it is deleted instead.
Renamed rename_into_place(MenuFile& file) {
    const char* kept = pair_name(file, previous_mark);
    dos::Error cleared = dos::delete_file(kept).error;
    bool aside = false;
    bool deleted = false;
    if (cleared == dos::Error::none || cleared == dos::Error::file_not_found) {
        const dos::Error moved = dos::rename_file(file.path, kept).error;
        aside = moved == dos::Error::none;
        if (!aside && moved != dos::Error::file_not_found) return Renamed::not_made;
    } else {
        const dos::Error gone = dos::delete_file(file.path).error;
        deleted = gone == dos::Error::none;
        if (!deleted && gone != dos::Error::file_not_found) return Renamed::not_made;
    }
    const bool placed = dos::rename_file(pair_name(file, fresh_mark), file.path).ok();
    if (aside) {
        // Cleared away once the new file has the name; else put back.
        kept = pair_name(file, previous_mark);
        if (placed) (void)dos::delete_file(kept);
        else (void)dos::rename_file(kept, file.path);
    }
    if (placed) return Renamed::placed;
    return deleted ? Renamed::stranded : Renamed::not_made;
}

}  // namespace

bool create_menu_file(MenuFile& file, const char* path) {
    file.path = path;
    file.in_place = true;
    file.turn = dos::FolderTurn{-1};
    // A name no DOS kernel creates ("MENU.EX.T", "MENU.CF?", "MENU.C+G")
    // is tested before anything is written: its pair could be made, and
    // only the last rename would fail, after the old file went aside.
    const names::Text whole(path);
    const names::Text name = whole.from(names::name_start(whole));
    if (name.size == 0 || names::check_new_name(name) != names::NewName::accepted) return false;
    file.turn = dos::take_folder_turn(path);
    const bool paired = make_pair(file);
    dos::Result<uint16_t> attributes = dos::get_file_attributes(path);
    if (paired && attributes.error == dos::Error::file_not_found)
        attributes = put_back_file_kept_aside(file, attributes);
    // DOS refuses to create a file over a folder or a read-only file; the
    // pair beside it would not.
    dos::Result<dos::Handle> made{0, dos::Error::file_not_found};
    if (!(attributes.ok() && (attributes.value & (dos::attr_directory | dos::attr_read_only)))) {
        if (paired) {
            const char* fresh = pair_name(file, fresh_mark);
            (void)dos::delete_file(fresh);
            made = dos::create_new_file(fresh);
        }
        file.in_place = !made.ok();
        if (file.in_place) made = dos::create_file(path);
    }
    file.handle = made.value;
    if (!made.ok()) dos::end_folder_turn(file.turn);
    return made.ok();
}

bool put_menu_file_in_place(MenuFile& file, const dos::FileStamp* stamp) {
    if (stamp) (void)dos::set_file_stamp(file.handle, *stamp);
    bool placed = dos::close_file(file.handle).ok();
    if (!file.in_place) {
        Renamed renamed = Renamed::not_made;
        if (placed) {
            const dos::Status one_step = dos::replace_file(pair_name(file, fresh_mark), file.path);
            if (one_step.error == dos::Error::invalid_function) {
                renamed = rename_into_place(file);
            } else if (one_step.ok()) {
                renamed = Renamed::placed;
                // An old file a run cut off between the renames of DOS left
                // aside is cleared away, as those renames would.
                (void)dos::delete_file(pair_name(file, previous_mark));
            }
        }
        placed = renamed == Renamed::placed;
        if (renamed == Renamed::not_made) (void)dos::delete_file(pair_name(file, fresh_mark));
    }
    dos::end_folder_turn(file.turn);
    return placed;
}

void discard_menu_file(MenuFile& file) {
    (void)dos::close_file(file.handle);
    if (!file.in_place) (void)dos::delete_file(pair_name(file, fresh_mark));
    dos::end_folder_turn(file.turn);
}
