// MENUGEN's one configuration record: every value a keyword line can set,
// with its default, the forum, group and command lists, the function-key
// bindings, the two option flags and the keyword file path.
#pragma once

#include <stdint.h>

#include "common/fixed_text.h"

// A configured forum, or a member of a group.
struct ForumEntry {
    FixedText<1> key;       // the character that picks the forum
    FixedText<6> name;      // names the logs, pad files and menu labels
    FixedText<12> title;    // replaces the title found in the log when set
    FixedText<40> comment;  // replaces the bracketed forum header when set
};

inline constexpr int group_member_capacity = 22;

// The members of a group: a run of the store's member pool, where the
// members of all groups lie one after the other in the order of their
// lines (a @MEMBER line joins the last group, so each group's run is
// unbroken). members[m] is the group's member m.
struct MemberList {
    ForumEntry* const* first;
    ForumEntry& operator[](int m) const { return *first[m]; }
};

struct GroupEntry {
    int16_t member_count;
    FixedText<1> key;
    FixedText<39> title;  // label of the group's entry in the main menu
    MemberList members;
};

// A text kept in a record's own block, sized to what its line gave (and
// never more than the room the setting has).
struct SizedText {
    char* data;
    const char* c_str() const { return data; }
    size_t length() const { return text::length(data); }
    bool empty() const { return data[0] == '\0'; }
};

// An extra command entry (@MEXEC, @GEXEC, @FEXEC). Its label and command
// follow the record in its block.
inline constexpr size_t exec_label_room = 40;
inline constexpr size_t exec_command_room = 128;
struct ExecEntry {
    FixedText<1> key;
    SizedText label;
    SizedText command;
};

// A function-key binding (@MAINF, @SUBF). The label is cut in place to
// the bar's width; the command lies in a block of its own.
inline constexpr size_t binding_command_room = 127;
struct FunctionKeyEntry {
    FixedText<6> label;
    SizedText command;
};

struct WindowPosition {
    FixedText<3> first;   // goes to "#x"
    FixedText<3> second;  // goes to "#y"
};

// One of the three global log sets, @GLOG...0 to @GLOG...2.
struct GlobalLogSet {
    FixedText<79> dir;
    FixedText<15> pattern;
    FixedText<39> cfg;
    FixedText<79> view;
    FixedText<79> foot;
};

// The sub-menu kinds index the per-kind colour, window position and footer.
enum SubMenuKind { kind_conference = 0, kind_rtn = 1, kind_library = 2 };

inline constexpr int forum_capacity = 28;
inline constexpr int group_capacity = 15;
inline constexpr int mexec_capacity = 22;
inline constexpr int gexec_capacity = 22;
inline constexpr int fexec_capacity = 5;
inline constexpr int binding_capacity = 24;
// The log slot list has room for 64 forums and group members together.
inline constexpr int entry_capacity = 64;

struct Settings {
    FixedText<29> editor;
    FixedText<99> navcfg;
    FixedText<99> logdir;
    FixedText<99> paddir;
    FixedText<99> downdir;
    FixedText<49> mesview;
    FixedText<49> rtnview;
    FixedText<49> libview;
    FixedText<49> filer;
    FixedText<49> pager;
    FixedText<49> tmpdir;
    FixedText<99> outfile;
    FixedText<29> splitcfg;
    FixedText<29> cfgstyl;
    FixedText<9> logstyle;
    FixedText<9> funckey;
    FixedText<19> mainname;
    FixedText<9> cfgtype;
    FixedText<9> nxmark;
    FixedText<9> exmark;
    FixedText<9> mexmark;
    FixedText<9> rexmark;
    FixedText<9> bexmark;
    FixedText<9> fexmark;
    FixedText<79> mainfoot;
    FixedText<59> sub_foot[3];  // @MESFOOT, @RTNFOOT, @LIBFOOT
    GlobalLogSet glog[3];

    char keysep;
    char cursor;
    char sub_color[3];  // @MESCOLOR, @RTNCOLOR, @LIBCOLOR
    char maincolor;
    WindowPosition mainwp;
    WindowPosition sub_wp[3];  // @MESWP, @RTNWP, @LIBWP

    bool rtnopt;
    bool pack;

    FixedText<79> keyword_file;

    ForumEntry* forums[forum_capacity];
    int forum_count;
    GroupEntry* groups[group_capacity];
    int group_count;
    // The members of every group, group after group.
    ForumEntry* member_pool[entry_capacity];
    int member_pool_count;
    ExecEntry* mexec[mexec_capacity];
    int mexec_count;
    ExecEntry* gexec[gexec_capacity];
    int gexec_count;
    ExecEntry* fexec[fexec_capacity];
    int fexec_count;
    FunctionKeyEntry mainf[binding_capacity];
    int mainf_count;
    FunctionKeyEntry subf[binding_capacity];
    int subf_count;

    // Forums plus group members so far; bounded by entry_capacity.
    int entry_count;
    // Set while the last @GROUPE line found the group list full, so that the
    // @MEMBER lines under it are not given to the group before it.
    bool last_group_refused;
};

// The keyword table: 63 keywords in the order that gives their index.
inline constexpr int keyword_count = 63;
inline constexpr int keyword_width = 11;
enum Keyword {
    kw_forum, kw_groupe, kw_member, kw_mainf, kw_subf, kw_editor, kw_navcfg, kw_logdir,
    kw_paddir, kw_downdir, kw_mesview, kw_rtnview, kw_libview, kw_mainname, kw_nxmark,
    kw_exmark, kw_mainwp, kw_meswp, kw_rtnwp, kw_libwp, kw_mescolor, kw_rtncolor,
    kw_libcolor, kw_logstyle, kw_cfgtype, kw_outfile, kw_keysep, kw_cursor, kw_glogdir0,
    kw_glogptn0, kw_glogcfg0, kw_glogview0, kw_glogfoot0, kw_glogdir1, kw_glogptn1,
    kw_glogcfg1, kw_glogview1, kw_glogfoot1, kw_glogdir2, kw_glogptn2, kw_glogcfg2,
    kw_glogview2, kw_glogfoot2, kw_maincolor, kw_splitcfg, kw_cfgstyl, kw_funckey,
    kw_tmpdir, kw_rtnopt, kw_rexmark, kw_mexmark, kw_bexmark, kw_mainfoot, kw_mesfoot,
    kw_rtnfoot, kw_libfoot, kw_mexec, kw_gexec, kw_pager, kw_fexec, kw_fexmark, kw_pack,
    kw_filer,
};
static_assert(kw_filer == keyword_count - 1, "63 keywords");

// Each keyword padded to 11 characters; a line's token is looked up in this
// text as a plain substring, which is what lets "forum", "@LOG" or even "OR"
// select a keyword.
inline constexpr char keyword_table_text[] =
    "@FORUM     @GROUPE    @MEMBER    @MAINF     @SUBF      @EDITOR    @NAVCFG    "
    "@LOGDIR    @PADDIR    @DOWNDIR   @MESVIEW   @RTNVIEW   @LIBVIEW   @MAINNAME  "
    "@NXMARK    @EXMARK    @MAINWP    @MESWP     @RTNWP     @LIBWP     @MESCOLOR  "
    "@RTNCOLOR  @LIBCOLOR  @LOGSTYLE  @CFGTYPE   @OUTFILE   @KEYSEP    @CURSOR    "
    "@GLOGDIR0  @GLOGPTN0  @GLOGCFG0  @GLOGVIEW0 @GLOGFOOT0 @GLOGDIR1  @GLOGPTN1  "
    "@GLOGCFG1  @GLOGVIEW1 @GLOGFOOT1 @GLOGDIR2  @GLOGPTN2  @GLOGCFG2  @GLOGVIEW2 "
    "@GLOGFOOT2 @MAINCOLOR @SPLITCFG  @CFGSTYL   @FUNCKEY   @TMPDIR    @RTNOPT    "
    "@REXMARK   @MEXMARK   @BEXMARK   @MAINFOOT  @MESFOOT   @RTNFOOT   @LIBFOOT   "
    "@MEXEC     @GEXEC     @PAGER     @FEXEC     @FEXMARK   @PACK      @FILER     ";
static_assert(sizeof keyword_table_text == keyword_count * keyword_width + 1, "693 characters");

// The four fields of a value (after environment expansion).
struct Fields {
    const char* field[4];
};

// The one store of the process.
Settings& settings();

// Program start: every default, empty lists, flags off. Records of an
// earlier run in the same process are given back first.
void reset_settings();

// Performs keyword `index`'s effect with the line's raw value and fields.
// Gives back false only when the heap could not supply a record.
[[nodiscard]] bool apply_keyword(int index, const char* raw, const Fields& fields);

// Gives every heap record back.
void release_settings_records();
