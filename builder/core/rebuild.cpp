#include "builder/core/rebuild.h"

#include "common/format.h"
#include "common/text.h"
#include "platform/names/dos_names.h"

namespace {

inline constexpr size_t path_room = 255;

// "dir\name" plus `ending`, with the backslash only when the directory does
// not already end with one. False when the path does not fit.
bool form_path(char* out, const char* dir, const char* name, const char* ending) {
    size_t n = text::length(dir);
    const char* separator = (n > 0 && dir[n - 1] == '\\') ? "" : "\\";
    return fmt::format_to(out, path_room, "%s%s%s%s", dir, separator, name, ending) <= path_room;
}

// Whether `forum` can name a per-forum menu file: a name alone, which put
// after the per-forum folder stays in it (names::is_single_name). Any other
// names no file; the rebuild then writes to standard output, and the test
// never finds it up to date.
bool names_a_menu_file(const char* forum) { return dos::names::is_single_name(forum); }

// Opens `path` for reading and gives back its stamp; false when it cannot
// be opened.
bool read_stamp(const char* path, dos::FileStamp& stamp) {
    dos::Result<dos::Handle> file = dos::open_file(path, dos::Access::read);
    if (!file.ok()) return false;
    dos::Result<dos::FileStamp> got = dos::get_file_stamp(file.value);
    (void)dos::close_file(file.value);
    if (!got.ok()) return false;
    stamp = got.value;
    return true;
}

// The test's path, in the run's shared work area: the test comes before
// the keyword file is read.
struct UpToDateWork {
    char path[path_room + 1];
};

}  // namespace

UpToDate up_to_date_test(const char* forum, const char* menu_dir, const char* log_dir, WorkArea& work) {
    char* path = work.as<UpToDateWork>().path;
    dos::FileStamp stamp{0, 0};
    dos::FileStamp menu_stamp{0, 0};
    const UpToDate undecided{UpToDateOutcome::undecided, {0, 0}};
    // No plain name, no per-forum menu file (see set_up_rebuild).
    if (!names_a_menu_file(forum)) return undecided;
    // A per-forum file whose path the rebuild could not hold (@OUTFILE's
    // room) is none it ever writes.
    if (!form_path(path, menu_dir, forum, ".CFG") || text::length(path) > decltype(Settings::outfile)::room ||
        !read_stamp(path, menu_stamp))
        return undecided;
    if (!form_path(path, log_dir, forum, "_") || !read_stamp(path, stamp)) return undecided;
    if (!form_path(path, log_dir, forum, "#")) return undecided;
    // Only the library log's existence counts.
    dos::Result<dos::Handle> library = dos::open_file(path, dos::Access::read);
    if (!library.ok()) return undecided;
    (void)dos::close_file(library.value);
    bool same = menu_stamp.date == stamp.date && menu_stamp.time == stamp.time;
    return {same ? UpToDateOutcome::up_to_date : UpToDateOutcome::stale, stamp};
}

const ForumEntry* find_forum(const Settings& s, const char* name) {
    for (int i = 0; i < s.forum_count; ++i)
        if (text::equal_ignoring_case(s.forums[i]->name.c_str(), name)) return s.forums[i];
    for (int g = 0; g < s.group_count; ++g)
        for (int m = 0; m < s.groups[g]->member_count; ++m)
            if (text::equal_ignoring_case(s.groups[g]->members[m].name.c_str(), name))
                return &s.groups[g]->members[m];
    return nullptr;
}

void set_up_rebuild(Run& run, const char* forum) {
    const Settings& s = *run.settings;
    const ForumEntry* entry = find_forum(s, forum);
    if (!entry) {
        // No key, no title, no comment, and the name as typed (cut to the
        // room of a name).
        run.unconfigured.name.assign(forum);
        entry = &run.unconfigured;
    }
    add_slot_pair(run, entry, forum);
    // The per-forum file is exactly the forum name and ".CFG" in the
    // per-forum folder. A name that is empty (".CFG" alone is no DOS
    // name), holds a separator, a drive or a wildcard, or a path that does
    // not fit names no file: the menu text goes to standard output, as it
    // does when the per-forum file cannot be created, and cannot reach any
    // other file.
    FixedText<decltype(Settings::outfile)::room>& path = run.forum_menu_path;
    const bool fits = names_a_menu_file(forum) &&
                      fmt::format_to(path.data, path.room, "%s%s.CFG", s.splitcfg.c_str(), forum) <= path.room;
    if (!fits) path.clear();
    run.menu_path = path.c_str();
}
