#include "builder/core/rebuild.h"

#include "common/format.h"
#include "builder/state/run_state.h"
#include "common/text.h"
#include "builder/state/work_area.h"

namespace {

inline constexpr size_t path_room = 255;

// "dir\name" plus `ending`, with the backslash only when the directory does
// not already end with one. False when the path does not fit.
bool form_path(char* out, const char* dir, const char* name, const char* ending) {
    size_t n = text::length(dir);
    const char* separator = (n > 0 && dir[n - 1] == '\\') ? "" : "\\";
    return fmt::format_to(out, path_room, "%s%s%s%s", dir, separator, name, ending) <= path_room;
}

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

// Stands in for a forum that the keyword file does not configure: no key,
// no title, no comment, and the name as typed (cut to the room of a name).
ForumEntry unconfigured;

}  // namespace

// The test's path, in the run's shared work area: the test comes before
// the keyword file is read.
struct UpToDateWork {
    char path[path_room + 1];
};

int up_to_date_test(const char* forum, const char* menu_dir, const char* log_dir, dos::FileStamp& stamp) {
    char* path = work_area<UpToDateWork>().path;
    stamp = dos::FileStamp{0, 0};
    dos::FileStamp menu_stamp{0, 0};
    // No name, no per-forum menu file (see set_up_rebuild).
    if (!*forum) return -1;
    if (!form_path(path, menu_dir, forum, ".CFG") || !read_stamp(path, menu_stamp)) return -1;
    if (!form_path(path, log_dir, forum, "_") || !read_stamp(path, stamp)) return -1;
    if (!form_path(path, log_dir, forum, "#")) return -1;
    // Only the library log's existence counts.
    dos::Result<dos::Handle> library = dos::open_file(path, dos::Access::read);
    if (!library.ok()) return -1;
    (void)dos::close_file(library.value);
    return (menu_stamp.date == stamp.date && menu_stamp.time == stamp.time) ? 1 : 0;
}

ForumEntry* find_forum(const char* name) {
    Settings& s = settings();
    for (int i = 0; i < s.forum_count; ++i)
        if (text::equal_ignoring_case(s.forums[i]->name.c_str(), name)) return s.forums[i];
    for (int g = 0; g < s.group_count; ++g)
        for (int m = 0; m < s.groups[g]->member_count; ++m)
            if (text::equal_ignoring_case(s.groups[g]->members[m].name.c_str(), name))
                return &s.groups[g]->members[m];
    return nullptr;
}

void set_up_rebuild(const char* forum) {
    RunState& r = run_state();
    Settings& s = settings();
    ForumEntry* entry = find_forum(forum);
    if (!entry) {
        unconfigured = ForumEntry{};
        unconfigured.name.assign(forum);
        entry = &unconfigured;
    }
    r.slots_used = 0;
    add_slot_pair(entry, forum);
    r.entry_count = 1;
    // An empty name names no forum's menu file (".CFG" alone is no DOS
    // name): the menu text goes to standard output, as it does when the
    // per-forum file cannot be created.
    if (*forum) fmt::format_to(s.outfile.data, s.outfile.room, "%s%s.CFG", s.splitcfg.c_str(), forum);
    else s.outfile.clear();
    r.split_mode = false;
    r.single_forum = true;
}

bool finish_rebuild() {
    RunState& r = run_state();
    // Only a file this run has written whole gets the log's stamp: a stamp
    // on an old file that could not be recreated, or on a file cut short by
    // a full disk, would make every later test call it up to date.
    bool to_file = r.menu_to_file;
    bool whole = close_menu_stream();
    if (!r.up_to_date_tested || r.up_to_date != 0 || !to_file || !whole) return whole;
    dos::Result<dos::Handle> file = dos::open_file(settings().outfile.c_str(), dos::Access::read);
    if (!file.ok()) return whole;
    (void)dos::set_file_stamp(file.value, r.stamp);
    (void)dos::close_file(file.value);
    return whole;
}
