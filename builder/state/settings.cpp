#include "builder/state/settings.h"

#include <stddef.h>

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

// A setting's place in the store and its room.
#define AT(member) offsetof(Settings, member), static_cast<uint8_t>(sizeof(static_cast<Settings*>(nullptr)->member) - 1)

// The texts the settings hold until a keyword line sets them; every other
// setting starts out empty or zero, @KEYSEP as '|'.
struct Default {
    uint16_t offset;
    uint8_t room;
    const char* text;
};
constexpr Default defaults[] = {
    {AT(editor), "VZ"},
    {AT(navcfg), "A:\\KITE\\TOOL"},
    {AT(logdir), "C:\\LOG"},
    {AT(paddir), "A:\\KITE\\PAD"},
    {AT(downdir), "A:\\KITE\\DL"},
    {AT(mesview), "PGVW -D_3 LOGVIEW"},
    {AT(rtnview), "PGVW -D_3 RTNVIEW"},
    {AT(libview), "PGVW -D_3 LIBVIEW"},
    {AT(filer), "FD"},
    {AT(pager), "PEEK"},
    {AT(logstyle), "SPLIT"},
    {AT(mainname), "main"},
    {AT(cfgtype), "SPLIT"},
    {AT(nxmark), "*****"},
    {AT(exmark), "(^^) "},
    {AT(mexmark), "○ ×"},
    {AT(rexmark), "× △"},
    {AT(bexmark), "○ △"},
    {AT(fexmark), "(^^) "},
    {AT(mainfoot), " LogMenu Using Nav.exe By Menugen "},
    {AT(sub_foot[kind_conference]), "／会議室メニュー／"},
    {AT(sub_foot[kind_rtn]), "／ＲＴＮメニュー／"},
    {AT(sub_foot[kind_library]), "／ＬＩＢメニュー／"},
};

#undef AT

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
    for (const Default& d : defaults) text::copy(reinterpret_cast<char*>(&store) + d.offset, d.room, d.text);
    store.keysep = '|';
}

namespace {

// What a keyword line does to the store, by the keyword's index: most
// keywords set one setting from the line's value, and the rest do what
// apply_keyword spells out for each.
enum class Effect : uint8_t {
    own,       // apply_keyword's own code for the keyword
    text,      // the first field into a text setting, cut at its room
    raw_text,  // the whole value as the line gives it, cut at the room
    byte,      // the first field's first byte (NUL for an empty field)
    raw_byte,  // the value's first byte
    window,    // the first two fields into a window position
};

struct KeywordEffect {
    Effect effect;
    uint8_t room;     // of a text setting
    uint16_t offset;  // of the setting in the store
};

#define SETTING(effect, member) \
    KeywordEffect{Effect::effect, static_cast<uint8_t>(sizeof(static_cast<Settings*>(nullptr)->member) - 1), \
                  offsetof(Settings, member)}

struct KeywordEffects {
    KeywordEffect of[keyword_count];
};

// Every keyword not named here has its own code.
constexpr KeywordEffects make_keyword_effects() {
    KeywordEffects t{};
    t.of[kw_editor] = SETTING(text, editor);
    t.of[kw_navcfg] = SETTING(text, navcfg);
    t.of[kw_logdir] = SETTING(text, logdir);
    t.of[kw_paddir] = SETTING(text, paddir);
    t.of[kw_downdir] = SETTING(text, downdir);
    t.of[kw_mesview] = SETTING(text, mesview);
    t.of[kw_rtnview] = SETTING(text, rtnview);
    t.of[kw_libview] = SETTING(text, libview);
    t.of[kw_mainname] = SETTING(text, mainname);
    t.of[kw_nxmark] = SETTING(raw_text, nxmark);
    t.of[kw_exmark] = SETTING(raw_text, exmark);
    t.of[kw_mainwp] = SETTING(window, mainwp);
    t.of[kw_meswp] = SETTING(window, sub_wp[kind_conference]);
    t.of[kw_rtnwp] = SETTING(window, sub_wp[kind_rtn]);
    t.of[kw_libwp] = SETTING(window, sub_wp[kind_library]);
    t.of[kw_mescolor] = SETTING(byte, sub_color[kind_conference]);
    t.of[kw_rtncolor] = SETTING(byte, sub_color[kind_rtn]);
    t.of[kw_libcolor] = SETTING(byte, sub_color[kind_library]);
    t.of[kw_logstyle] = SETTING(text, logstyle);
    t.of[kw_cfgtype] = SETTING(text, cfgtype);
    t.of[kw_outfile] = SETTING(text, outfile);
    t.of[kw_keysep] = SETTING(raw_byte, keysep);
    t.of[kw_cursor] = SETTING(byte, cursor);
    t.of[kw_glogdir0] = SETTING(text, glog[0].dir);
    t.of[kw_glogptn0] = SETTING(text, glog[0].pattern);
    t.of[kw_glogcfg0] = SETTING(text, glog[0].cfg);
    t.of[kw_glogview0] = SETTING(text, glog[0].view);
    t.of[kw_glogfoot0] = SETTING(text, glog[0].foot);
    t.of[kw_glogdir1] = SETTING(text, glog[1].dir);
    t.of[kw_glogptn1] = SETTING(text, glog[1].pattern);
    t.of[kw_glogcfg1] = SETTING(text, glog[1].cfg);
    t.of[kw_glogview1] = SETTING(text, glog[1].view);
    t.of[kw_glogfoot1] = SETTING(text, glog[1].foot);
    t.of[kw_glogdir2] = SETTING(text, glog[2].dir);
    t.of[kw_glogptn2] = SETTING(text, glog[2].pattern);
    t.of[kw_glogcfg2] = SETTING(text, glog[2].cfg);
    t.of[kw_glogview2] = SETTING(text, glog[2].view);
    t.of[kw_glogfoot2] = SETTING(text, glog[2].foot);
    t.of[kw_maincolor] = SETTING(byte, maincolor);
    t.of[kw_cfgstyl] = SETTING(text, cfgstyl);
    t.of[kw_funckey] = SETTING(text, funckey);
    t.of[kw_rexmark] = SETTING(raw_text, rexmark);
    t.of[kw_mexmark] = SETTING(raw_text, mexmark);
    t.of[kw_bexmark] = SETTING(raw_text, bexmark);
    t.of[kw_mainfoot] = SETTING(raw_text, mainfoot);
    t.of[kw_mesfoot] = SETTING(raw_text, sub_foot[kind_conference]);
    t.of[kw_rtnfoot] = SETTING(raw_text, sub_foot[kind_rtn]);
    t.of[kw_libfoot] = SETTING(raw_text, sub_foot[kind_library]);
    t.of[kw_pager] = SETTING(text, pager);
    t.of[kw_fexmark] = SETTING(raw_text, fexmark);
    t.of[kw_filer] = SETTING(text, filer);
    return t;
}

#undef SETTING

constexpr KeywordEffects keyword_effects = make_keyword_effects();

}  // namespace

bool apply_keyword(int index, const char* raw, const Fields& f) {
    Settings& s = store;
    const char* f1 = f.field[0];
    const KeywordEffect& effect = keyword_effects.of[index];
    char* setting = reinterpret_cast<char*>(&s) + effect.offset;
    switch (effect.effect) {
    case Effect::own: break;
    case Effect::text: text::copy(setting, effect.room, f1); return true;
    case Effect::raw_text: text::copy(setting, effect.room, raw); return true;
    case Effect::byte: *setting = first_byte(f1); return true;
    case Effect::raw_byte: *setting = first_byte(raw); return true;
    case Effect::window: set_window(*reinterpret_cast<WindowPosition*>(setting), f); return true;
    }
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
    case kw_tmpdir:
        s.tmpdir.assign(f1);
        text::remove_trailing_backslash(s.tmpdir.data);
        return true;
    case kw_rtnopt:
        if (text::find(f1, "PGVW")) s.rtnopt = true;
        return true;
    case kw_mexec: return add_exec(s.mexec, s.mexec_count, mexec_capacity, f);
    case kw_gexec: return add_exec(s.gexec, s.gexec_count, gexec_capacity, f);
    case kw_fexec: return add_exec(s.fexec, s.fexec_count, fexec_capacity, f);
    case kw_pack:
        if (text::find(f1, "ON")) s.pack = true;
        return true;
    default: return true;
    }
}
