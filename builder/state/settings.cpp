#include "builder/state/settings.h"

#include "platform/dos.h"

namespace {

Settings store;
// Static storage starts zeroed, so the store needs clearing only when an
// earlier run in the same process has filled it.
bool store_used;

// The text a binding or command entry gets when its line gives none.
char empty_text[1];

// The bytes of `s` that a text of room `room` keeps.
size_t kept_length(const char* s, size_t room) {
    size_t n = text::length(s);
    return n < room ? n : room;
}

// Copies the first `n` bytes of `s` to `at` with a terminator; gives back
// the text and the byte after it.
SizedText place_text(char*& at, const char* s, size_t n) {
    SizedText t{at};
    __builtin_memcpy(at, s, n);
    at[n] = '\0';
    at += n + 1;
    return t;
}

// A new ForumEntry from a @FORUM or @MEMBER line; null when the heap is
// exhausted.
ForumEntry* new_forum(const Fields& f) {
    ForumEntry* entry = static_cast<ForumEntry*>(dos::allocate_memory(sizeof(ForumEntry)));
    if (!entry) return nullptr;
    entry->key.assign_first_byte(f.field[0]);
    entry->name.assign(f.field[1]);
    entry->title.assign_at_most(f.field[2], 12);
    entry->comment.assign_at_most(f.field[3], 40);
    return entry;
}

// Appends an ExecEntry when the list has room; false only when the heap is
// exhausted. The label and command go into the record's block, each as
// long as the line gave it, cut at its room.
bool add_exec(ExecEntry** list, int& count, int capacity, const Fields& f) {
    if (count >= capacity) return true;
    const size_t label = kept_length(f.field[1], exec_label_room);
    const size_t command = kept_length(f.field[2], exec_command_room);
    char* block = static_cast<char*>(dos::allocate_memory(static_cast<uint16_t>(sizeof(ExecEntry) + label + command + 2)));
    if (!block) return false;
    ExecEntry* entry = reinterpret_cast<ExecEntry*>(block);
    char* at = block + sizeof(ExecEntry);
    entry->key.assign_first_byte(f.field[0]);
    entry->label = place_text(at, f.field[1], label);
    entry->command = place_text(at, f.field[2], command);
    list[count++] = entry;
    return true;
}

// Fills the next binding slot; false only when the heap is exhausted. The
// command takes a block of its own length; an empty one takes none.
bool add_binding(FunctionKeyEntry* table, int& count, const Fields& f) {
    if (count >= binding_capacity) return true;
    const size_t command = kept_length(f.field[1], binding_command_room);
    char* at = empty_text;
    if (command > 0) {
        at = static_cast<char*>(dos::allocate_memory(static_cast<uint16_t>(command + 1)));
        if (!at) return false;
    }
    FunctionKeyEntry& entry = table[count++];
    entry.label.assign(f.field[0]);
    entry.command = command > 0 ? place_text(at, f.field[1], command) : SizedText{empty_text};
    return true;
}

void release_bindings(FunctionKeyEntry* table, int& count) {
    for (int i = 0; i < count; ++i)
        if (table[i].command.data != empty_text) dos::free_memory(table[i].command.data);
    count = 0;
}

void set_window(WindowPosition& wp, const Fields& f) {
    wp.first.assign(f.field[0]);
    wp.second.assign(f.field[1]);
}

char first_byte(const char* s) { return s[0]; }

}  // namespace

Settings& settings() { return store; }

void release_settings_records() {
    for (int i = 0; i < store.forum_count; ++i) dos::free_memory(store.forums[i]);
    for (int i = 0; i < store.member_pool_count; ++i) dos::free_memory(store.member_pool[i]);
    for (int i = 0; i < store.group_count; ++i) dos::free_memory(store.groups[i]);
    for (int i = 0; i < store.mexec_count; ++i) dos::free_memory(store.mexec[i]);
    for (int i = 0; i < store.gexec_count; ++i) dos::free_memory(store.gexec[i]);
    for (int i = 0; i < store.fexec_count; ++i) dos::free_memory(store.fexec[i]);
    release_bindings(store.mainf, store.mainf_count);
    release_bindings(store.subf, store.subf_count);
    store.forum_count = store.group_count = store.member_pool_count = 0;
    store.mexec_count = store.gexec_count = store.fexec_count = 0;
}

void reset_settings() {
    release_settings_records();
    // Zeroed in place: the store is too large to build as a temporary on a
    // DOS stack.
    if (store_used) __builtin_memset(&store, 0, sizeof store);
    store_used = true;
    Settings& s = store;
    s.editor.assign("VZ");
    s.navcfg.assign("A:\\KITE\\TOOL");
    s.logdir.assign("C:\\LOG");
    s.paddir.assign("A:\\KITE\\PAD");
    s.downdir.assign("A:\\KITE\\DL");
    s.mesview.assign("PGVW -D_3 LOGVIEW");
    s.rtnview.assign("PGVW -D_3 RTNVIEW");
    s.libview.assign("PGVW -D_3 LIBVIEW");
    s.filer.assign("FD");
    s.pager.assign("PEEK");
    s.logstyle.assign("SPLIT");
    s.mainname.assign("main");
    s.cfgtype.assign("SPLIT");
    s.nxmark.assign("*****");
    s.exmark.assign("(^^) ");
    s.mexmark.assign("○ ×");
    s.rexmark.assign("× △");
    s.bexmark.assign("○ △");
    s.fexmark.assign("(^^) ");
    s.mainfoot.assign(" LogMenu Using Nav.exe By Menugen ");
    s.sub_foot[kind_conference].assign("／会議室メニュー／");
    s.sub_foot[kind_rtn].assign("／ＲＴＮメニュー／");
    s.sub_foot[kind_library].assign("／ＬＩＢメニュー／");
    s.keysep = '|';
}

bool apply_keyword(int index, const char* raw, const Fields& f) {
    Settings& s = store;
    const char* f1 = f.field[0];
    switch (index) {
    case kw_forum: {
        if (s.forum_count >= forum_capacity || s.entry_count >= entry_capacity) return true;
        ForumEntry* entry = new_forum(f);
        if (!entry) return false;
        s.forums[s.forum_count++] = entry;
        ++s.entry_count;
        return true;
    }
    case kw_groupe: {
        if (s.group_count >= group_capacity) {
            s.last_group_refused = true;
            return true;
        }
        GroupEntry* group = static_cast<GroupEntry*>(dos::allocate_memory(sizeof(GroupEntry)));
        if (!group) return false;
        group->member_count = 0;
        group->key.assign_first_byte(f1);
        group->title.assign(f.field[1]);
        group->members = MemberList{s.member_pool + s.member_pool_count};
        s.groups[s.group_count++] = group;
        s.last_group_refused = false;
        return true;
    }
    case kw_member: {
        if (s.group_count == 0 || s.last_group_refused) return true;
        GroupEntry& group = *s.groups[s.group_count - 1];
        if (group.member_count >= group_member_capacity || s.entry_count >= entry_capacity) return true;
        ForumEntry* member = new_forum(f);
        if (!member) return false;
        s.member_pool[s.member_pool_count++] = member;
        ++group.member_count;
        ++s.entry_count;
        return true;
    }
    case kw_mainf: return add_binding(s.mainf, s.mainf_count, f);
    case kw_subf: return add_binding(s.subf, s.subf_count, f);
    case kw_editor: s.editor.assign(f1); return true;
    case kw_navcfg: s.navcfg.assign(f1); return true;
    case kw_logdir: s.logdir.assign(f1); return true;
    case kw_paddir: s.paddir.assign(f1); return true;
    case kw_downdir: s.downdir.assign(f1); return true;
    case kw_mesview: s.mesview.assign(f1); return true;
    case kw_rtnview: s.rtnview.assign(f1); return true;
    case kw_libview: s.libview.assign(f1); return true;
    case kw_mainname: s.mainname.assign(f1); return true;
    case kw_nxmark: s.nxmark.assign(raw); return true;
    case kw_exmark: s.exmark.assign(raw); return true;
    case kw_mainwp: set_window(s.mainwp, f); return true;
    case kw_meswp: set_window(s.sub_wp[kind_conference], f); return true;
    case kw_rtnwp: set_window(s.sub_wp[kind_rtn], f); return true;
    case kw_libwp: set_window(s.sub_wp[kind_library], f); return true;
    case kw_mescolor: s.sub_color[kind_conference] = first_byte(f1); return true;
    case kw_rtncolor: s.sub_color[kind_rtn] = first_byte(f1); return true;
    case kw_libcolor: s.sub_color[kind_library] = first_byte(f1); return true;
    case kw_logstyle: s.logstyle.assign(f1); return true;
    case kw_cfgtype: s.cfgtype.assign(f1); return true;
    case kw_outfile: s.outfile.assign(f1); return true;
    case kw_keysep: s.keysep = first_byte(raw); return true;
    case kw_cursor: s.cursor = first_byte(f1); return true;
    case kw_maincolor: s.maincolor = first_byte(f1); return true;
    case kw_splitcfg: {
        s.splitcfg.assign(f1);
        size_t n = s.splitcfg.length();
        if (n >= 2 && s.splitcfg.last() != '\\') {
            // A value that fills the room gives up its last byte for the
            // backslash, so the setting still names a directory.
            if (n == s.splitcfg.room) s.splitcfg.data[n - 1] = '\0';
            text::add_trailing_backslash(s.splitcfg.data, s.splitcfg.room);
        }
        return true;
    }
    case kw_cfgstyl: s.cfgstyl.assign(f1); return true;
    case kw_funckey: s.funckey.assign_at_most(f1, 9); return true;
    case kw_tmpdir:
        s.tmpdir.assign(f1);
        text::remove_trailing_backslash(s.tmpdir.data);
        return true;
    case kw_rtnopt:
        if (text::find(f1, "PGVW")) s.rtnopt = true;
        return true;
    case kw_rexmark: s.rexmark.assign(raw); return true;
    case kw_mexmark: s.mexmark.assign(raw); return true;
    case kw_bexmark: s.bexmark.assign(raw); return true;
    case kw_mainfoot: s.mainfoot.assign_at_most(raw, 79); return true;
    case kw_mesfoot: s.sub_foot[kind_conference].assign_at_most(raw, 59); return true;
    case kw_rtnfoot: s.sub_foot[kind_rtn].assign_at_most(raw, 59); return true;
    case kw_libfoot: s.sub_foot[kind_library].assign_at_most(raw, 59); return true;
    case kw_mexec: return add_exec(s.mexec, s.mexec_count, mexec_capacity, f);
    case kw_gexec: return add_exec(s.gexec, s.gexec_count, gexec_capacity, f);
    case kw_pager: s.pager.assign(f1); return true;
    case kw_fexec: return add_exec(s.fexec, s.fexec_count, fexec_capacity, f);
    case kw_fexmark: s.fexmark.assign(raw); return true;
    case kw_pack:
        if (text::find(f1, "ON")) s.pack = true;
        return true;
    case kw_filer: s.filer.assign_at_most(f1, 49); return true;
    default:
        if (index >= kw_glogdir0 && index <= kw_glogfoot2) {
            // Five keywords per set, in the order DIR, PTN, CFG, VIEW, FOOT.
            GlobalLogSet& set = s.glog[(index - kw_glogdir0) / 5];
            switch ((index - kw_glogdir0) % 5) {
            case 0: set.dir.assign(f1); break;
            case 1: set.pattern.assign(f1); break;
            case 2: set.cfg.assign(f1); break;
            case 3: set.view.assign(f1); break;
            default: set.foot.assign(f1); break;
            }
        }
        return true;
    }
}
