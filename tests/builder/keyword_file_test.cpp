// The keyword file reader: locating the file, the token search, expansion,
// fields, the effects of the keywords, and the limits of its buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "builder/core/keyword_file.h"
#include "builder/core/options.h"
#include "builder/state/settings.h"
#include "tests/builder/builder_support.h"

namespace {

using support::Drive;

// Keeps a test's changes to the process environment from reaching the next test. Each name is
// noted before it is changed, whether set or unset, and the destructor undefines them all; an
// earlier value is not brought back. A name noted twice does no harm, as unsetting an undefined
// variable is no error.
struct Env {
    std::vector<std::string> names;
    void set(const char* name, const char* value) {
        names.push_back(name);
        setenv(name, value, 1);
    }
    void unset(const char* name) {
        names.push_back(name);
        unsetenv(name);
    }
    ~Env() {
        for (const auto& n : names) unsetenv(n.c_str());
    }
};

// The buffers the reader works in, which a run keeps in its record.
WorkArea& reader_work() {
    // One area serves every call in the process, so whatever one read or expansion leaves in the
    // buffers is still there when the next begins. The cases therefore also run the reader on used
    // buffers, not just fresh ones.
    static WorkArea area;
    return area;
}

// Clears what the fallbacks read, so the host's environment does not leak in.
void clear_fallbacks(Env& env) {
    // Call this before a test sets names of its own: a later call would undo a TMP or LOGDIR set
    // for the test. Going through env also records the names, so they end up undefined after the
    // test too.
    for (const char* n : {"TMP", "TEMP", "PADDIR", "DLDIR", "LOGDIR", "LOGSTY"}) env.unset(n);
}

// Runs the reader as a program start would: the contents go to the .DAT file beside the program's
// name, the store goes back to its defaults, and the parsed options lead the reader to the file.
// The result is only the outcome; the values are left in settings() until the next reset, so check
// them before calling this again.
KeywordFileOutcome read_with(const Drive& drive, const std::string& contents, std::vector<std::string> args = {}) {
    drive.write("TOOLS/MENUGEN.DAT", contents);
    std::vector<std::string> argv_text{"C:\\TOOLS\\MENUGEN.EXE"};
    for (auto& a : args) argv_text.push_back(a);
    // The pointers are taken only once argv_text is complete. A later push_back could move the
    // strings, and a short string's bytes move with it, leaving the pointers dangling.
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    // Ends the list with a null pointer as main's argv does; the count passed below comes from
    // argv_text and so leaves it out.
    argv.push_back(nullptr);
    // Must come before the read: counts such as forum_count and values changed by an earlier case
    // would otherwise carry over into this one.
    reset_settings();
    Options options = parse_options(static_cast<int>(argv_text.size()), argv.data());
    return read_keyword_file(options.program_path, options.keyword_file, reader_work());
}

// A token need not start at a keyword's beginning: "OR" is found inside "@FORUM", and "@" alone
// gives the first keyword. A cut name such as "@CFG" finds the keyword it begins, but a name with
// a byte too many, "@FORUMS", matches nothing and gives -1.
TEST(KeywordToken, FoundAnywhereInTheTableText) {
    struct Case {
        const char* token;
        int index;
    } cases[] = {
        {"@FORUM", kw_forum},    {"FORUM", kw_forum},     {"OR", kw_forum},      {"@", kw_forum},
        {"@MAIN", kw_mainf},     {"@LOG", kw_logdir},     {"@GLOGDIR", kw_glogdir0},
        {"@CFG", kw_cfgtype},    {"@FILER", kw_filer},    {"@GLOGFOOT2", kw_glogfoot2},
        {"@FORUMS", -1},         {"@COLOR", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(keyword_file::find_keyword(c.token), c.index) << c.token;
}

// Every part of every keyword's name from its '@' on, the whole name, and
// the name with a byte more, against a plain search of the table text: an
// '@' token is found at the first keyword place that begins with it.
TEST(KeywordToken, EveryNameAndItsPartsAsThePlainSearchFindsThem) {
    // The table is one text in which keyword k starts at k * keyword_width, with names shorter
    // than that filled up with spaces.
    const std::string table = keyword_table_text;
    // The reference search looks only at the starts of the keyword places and returns the lowest
    // index, so a beginning shared by several keywords gives the first of them. That is enough
    // here because every token tried begins with '@'.
    auto plain = [&](const std::string& token) {
        for (int k = 0; k < keyword_count; ++k)
            if (table.compare(k * keyword_width, token.size(), token) == 0 &&
                k * keyword_width + token.size() <= table.size())
                return k;
        return -1;
    };
    for (int k = 0; k < keyword_count; ++k) {
        const std::string place = table.substr(k * keyword_width, keyword_width);
        // A name that fills its whole place has no space; find then gives npos and substr takes
        // all of the place.
        const std::string name = place.substr(0, place.find(' '));
        // Starts at one byte, the '@' itself, so the empty token is not tried.
        for (size_t n = 1; n <= name.size(); ++n) {
            const std::string part = name.substr(0, n);
            EXPECT_EQ(keyword_file::find_keyword(part.c_str()), plain(part)) << part;
        }
        // The expected index is computed, not taken as -1, because a name with a byte added may
        // itself be another keyword or the beginning of one.
        for (const char* more : {"0", "S", "X"}) {
            const std::string longer = name + more;
            EXPECT_EQ(keyword_file::find_keyword(longer.c_str()), plain(longer)) << longer;
        }
    }
}

// A reference is replaced only if a closing '%' follows a proper name: a space, a digit in front
// or a missing '%' leaves the text as it stands, while an undefined variable gives nothing. The
// byte right behind a replaced reference is copied unexamined, so in "%EDIT%%EDIT%" the second '%'
// opens nothing and the result is "VZ%EDIT%".
TEST(KeywordExpansion, PercentForms) {
    Env env;
    env.set("EDIT", "VZ");
    env.unset("NOSUCH");
    struct Case {
        const char* raw;
        const char* expanded;
    } cases[] = {
        {"100%%", "100%"},
        {"%%%EDIT%", "%%EDIT%"},  // the byte behind "%%" is copied without a look
        {"50% off", "50% off"},
        {"%PATH", "%PATH"},
        {"%1%", "%1%"},
        {"%EDIT% -x", "VZ -x"},
        {"%EDIT%%EDIT%", "VZ%EDIT%"},
        {"%MY EDIT%", "%MY EDIT%"},
        {"%NOSUCH%", ""},
        {"a%EDIT%", "aVZ"},
        {"%", "%"},
        {"%\x82\xa0%", "%\x82\xa0%"},  // a byte of 80h or more after '%' is no name
    };
    for (const Case& c : cases) {
        char out[keyword_file::expanded_room + 1];
        keyword_file::expand(c.raw, out, reader_work());
        EXPECT_STREQ(out, c.expanded) << c.raw;
    }
}

// With a value of 300 bytes the first text comes to 300 + 5 = 305 bytes and fits. The second would
// come to 300 + 1 + 300 = 601 and is cut at expanded_room, which must therefore stay between these
// two for the test to mean anything.
TEST(KeywordExpansion, CutAtItsRoom) {
    Env env;
    std::string big(300, 'v');
    env.set("BIG", big.c_str());
    char out[keyword_file::expanded_room + 2];
    // The text may take expanded_room bytes and its NUL one more; this byte lies just behind them
    // and shows a write past the end.
    out[keyword_file::expanded_room + 1] = 'C';
    keyword_file::expand("%BIG%%BIG%", out, reader_work());  // second reference is copied: "%BIG%"
    EXPECT_EQ(std::string(out), big + "%BIG%");
    // The 'x' takes the place of the byte copied unexamined, so here the second reference is
    // expanded as well.
    keyword_file::expand("%BIG%x%BIG%", out, reader_work());
    EXPECT_EQ(std::string(out).size(), keyword_file::expanded_room);
    EXPECT_EQ(out[keyword_file::expanded_room + 1], 'C');
}

// Only the first three commas cut, so the fourth field keeps its own: "Comment, more". Spaces in
// front of a field are passed over, those at its end stay, and a field that is not given is an
// empty string rather than a null pointer.
TEST(KeywordFields, CutAtCommas) {
    struct Case {
        const char* value;
        const char* f[4];
    } cases[] = {
        {" A, ABC,Forum title here ,Comment, more", {"A", "ABC", "Forum title here ", "Comment, more"}},
        {"A,ABC", {"A", "ABC", "", ""}},
        {"", {"", "", "", ""}},
        {"\tX", {"\tX", "", "", ""}},  // tabs are not passed over
        {"C:\\LOG   ", {"C:\\LOG   ", "", "", ""}},
    };
    for (const Case& c : cases) {
        // cut_fields takes text it may write to, so each case gets its own copy, which stays alive
        // until the fields are compared.
        std::string buffer = c.value;
        Fields fields;
        keyword_file::cut_fields(buffer.data(), fields);
        for (int i = 0; i < 4; ++i) EXPECT_STREQ(fields.field[i], c.f[i]) << c.value << " field " << i + 1;
    }
}

// Without /D the program's extension gives way to .DAT, or .DAT is added if there is none. A /D
// name without a directory is put in the program's directory, and gets .DAT only when it has no
// extension. A bare /D gives an empty path, and a /D behind another argument, as in "/X /DOTHER",
// has no effect.
TEST(KeywordFile, LocatedFromArgumentZeroAndTheDSwitch) {
    struct Case {
        std::vector<const char*> argv;
        const char* path;
    } cases[] = {
        {{"C:\\TOOLS\\MENUGEN.EXE"}, "C:\\TOOLS\\MENUGEN.DAT"},
        {{"C:\\TOOLS\\MYGEN.EXE"}, "C:\\TOOLS\\MYGEN.DAT"},
        {{"C:\\TOOLS\\MENUGEN.EXE", "/DMYMENU"}, "C:\\TOOLS\\MYMENU.DAT"},
        {{"C:\\TOOLS\\MENUGEN.EXE", "-dmy.cfg"}, "C:\\TOOLS\\my.cfg"},
        {{"C:\\TOOLS\\MENUGEN.EXE", "/DC:\\CFG\\MY"}, "C:\\CFG\\MY.DAT"},
        {{"C:\\TOOLS\\MENUGEN.EXE", "/DC:\\CFG\\MY.X"}, "C:\\CFG\\MY.X"},
        {{"C:\\TOOLS\\MENUGEN.EXE", "/D"}, ""},
        {{"C:\\TOOLS\\MENUGEN.EXE", "/X", "/DOTHER"}, "C:\\TOOLS\\MENUGEN.DAT"},
        {{"/opt/nav/menugen"}, "/opt/nav/menugen.DAT"},
    };
    for (const Case& c : cases) {
        char path[keyword_file::path_work_room + 1];
        // The arguments are string literals, so the cast holds only as long as parse_options does
        // not write into them.
        Options options = parse_options(static_cast<int>(c.argv.size()), const_cast<char**>(c.argv.data()));
        keyword_file::locate(options.program_path, options.keyword_file, path, reader_work());
        EXPECT_STREQ(path, c.path);
    }
}

// Keyword lines and what they leave in the store.
TEST(KeywordFile, EffectsOfTheLines) {
    // Each case is a whole keyword file read into a store freshly set to its defaults, so a check
    // may also rely on values its lines do not mention. The first case, an empty file, pins down
    // some of those defaults. Where a keyword comes twice, as with @PACK, the later line wins.
    Drive drive;
    Env env;
    clear_fallbacks(env);
    env.set("EDIT", "VZ");
    struct Case {
        std::string lines;
        std::function<void(const Settings&)> check;
    };
    // @KEYSEP and @NXMARK take their value from the byte right behind '=', so "= /" gives a space
    // as separator and "=/" gives '/'. The other values lose the spaces in front but keep those at
    // the end, as @LOGDIR shows. A value too long is cut without an error: @FUNCKEY keeps 9 bytes,
    // @EDITOR 29.
    const Case cases[] = {
        {"", [](const Settings& s) {
             EXPECT_STREQ(s.outfile.c_str(), "");
             EXPECT_EQ(s.keysep, '|');
             EXPECT_STREQ(s.logdir.c_str(), "C:\\LOG");
             EXPECT_STREQ(s.splitcfg.c_str(), "\\");
             EXPECT_STREQ(s.tmpdir.c_str(), "");
         }},
        {"@FORUM = A,ABC,Forum title here,Comment\n", [](const Settings& s) {
             ASSERT_EQ(s.forum_count, 1);
             EXPECT_STREQ(s.forums[0]->key.c_str(), "A");
             EXPECT_STREQ(s.forums[0]->name.c_str(), "ABC");
             // The title holds 12 bytes, so "Forum title here" is cut behind its second space.
             EXPECT_STREQ(s.forums[0]->title.c_str(), "Forum title ");
             EXPECT_STREQ(s.forums[0]->comment.c_str(), "Comment");
         }},
        {"@FORUM = AB,ABC\n", [](const Settings& s) {
             ASSERT_EQ(s.forum_count, 1);
             // The key is a single byte; the 'B' of "AB" is dropped.
             EXPECT_STREQ(s.forums[0]->key.c_str(), "A");
             EXPECT_STREQ(s.forums[0]->title.c_str(), "");
         }},
        {"@FORUM = A,ABC,t," + std::string(45, 'c') + "\n", [](const Settings& s) {
             EXPECT_EQ(std::string(s.forums[0]->comment.c_str()), std::string(40, 'c'));
         }},
        {"@forum = A,ABC\nFORUM = B,DEF\n  @LOGDIR=C:\\X\n", [](const Settings& s) {
             // Small letters, a missing '@', spaces before the keyword and none around '=' are all
             // accepted.
             EXPECT_EQ(s.forum_count, 2);
             EXPECT_STREQ(s.logdir.c_str(), "C:\\X");
         }},
        {"@MEMBER = A,ABC\n@GROUPE = G,Group\n@MEMBER = B,DEF\n", [](const Settings& s) {
             ASSERT_EQ(s.group_count, 1);
             // A member belongs to the group opened last. ABC comes before any @GROUPE and is
             // dropped, so DEF is the group's first.
             EXPECT_EQ(s.groups[0]->member_count, 1);
             EXPECT_STREQ(s.groups[0]->members[0].name.c_str(), "DEF");
         }},
        {"@MEXEC = X,Exit,EXIT,more\n@MAINF = Edit,VZ A,B\n@MEXEC = S,Set,SET X=1\n", [](const Settings& s) {
             ASSERT_EQ(s.mexec_count, 2);
             // Unlike a forum's comment, a command ends at the next comma: "EXIT,more" leaves
             // "EXIT", and "VZ A,B" below leaves "VZ A".
             EXPECT_STREQ(s.mexec[0]->command.c_str(), "EXIT");
             EXPECT_STREQ(s.mexec[1]->command.c_str(), "SET X=1");
             EXPECT_STREQ(s.mainf[0].label.c_str(), "Edit");
             EXPECT_STREQ(s.mainf[0].command.c_str(), "VZ A");
         }},
        {"@KEYSEP = /\n", [](const Settings& s) { EXPECT_EQ(s.keysep, ' '); }},
        {"@KEYSEP =/\n", [](const Settings& s) { EXPECT_EQ(s.keysep, '/'); }},
        {"@KEYSEP =x\n", [](const Settings& s) { EXPECT_EQ(s.keysep, '/'); }},
        {"@KEYSEP =\n", [](const Settings& s) { EXPECT_EQ(s.keysep, '/'); }},
        {"@NXMARK = ---\n", [](const Settings& s) { EXPECT_STREQ(s.nxmark.c_str(), " ---"); }},
        {"@NXMARK =a,b\n", [](const Settings& s) { EXPECT_STREQ(s.nxmark.c_str(), "a,b"); }},
        // The 89-byte line leaves 79 bytes behind "@MAINFOOT="; the rest of the
        // text line is a piece of its own, with no keyword in it.
        {"@MESFOOT =" + std::string(70, 'f') + "\n@MAINFOOT=" + std::string(90, 'm') + "\n",
         [](const Settings& s) {
             // The line has 10 + 70 = 80 bytes and is read in one piece; it is the setting's room
             // that cuts the 70 to 59.
             EXPECT_EQ(s.sub_foot[0].length(), 59u);
             EXPECT_EQ(s.mainfoot.length(), 79u);
         }},
        {"@PACK = NONE\n", [](const Settings& s) { EXPECT_TRUE(s.pack); }},
        {"@PACK = on\n", [](const Settings& s) { EXPECT_FALSE(s.pack); }},
        {"@PACK = ON\n@PACK = OFF\n", [](const Settings& s) { EXPECT_TRUE(s.pack); }},
        {"@RTNOPT = pgvw\n", [](const Settings& s) { EXPECT_FALSE(s.rtnopt); }},
        {"@RTNOPT = A:\\BIN\\PGVW.EXE\n", [](const Settings& s) { EXPECT_TRUE(s.rtnopt); }},
        {"@MESCOLOR = 7\n@RTNCOLOR =\n", [](const Settings& s) {
             EXPECT_EQ(s.sub_color[0], '7');
             // Only the first byte of a colour is kept, and an empty value leaves a NUL.
             EXPECT_EQ(s.sub_color[1], '\0');
         }},
        {"@MAINWP = 10,5\n@MESWP = 10\n", [](const Settings& s) {
             EXPECT_STREQ(s.mainwp.first.c_str(), "10");
             EXPECT_STREQ(s.mainwp.second.c_str(), "5");
             EXPECT_STREQ(s.sub_wp[0].second.c_str(), "");
         }},
        {"@SPLITCFG = C:\n", [](const Settings& s) { EXPECT_STREQ(s.splitcfg.c_str(), "C:\\"); }},
        {"@SPLITCFG = X\n", [](const Settings& s) { EXPECT_STREQ(s.splitcfg.c_str(), "X\\"); }},
        {"@TMPDIR = C:\\TMP\\\n", [](const Settings& s) { EXPECT_STREQ(s.tmpdir.c_str(), "C:\\TMP"); }},
        {"@TMPDIR = C:\\\n", [](const Settings& s) { EXPECT_STREQ(s.tmpdir.c_str(), "C:"); }},
        {"@FUNCKEY = 4+4+4 layout\n", [](const Settings& s) { EXPECT_STREQ(s.funckey.c_str(), "4+4+4 lay"); }},
        {"@EDITOR = 100%%\n", [](const Settings& s) { EXPECT_STREQ(s.editor.c_str(), "100%"); }},
        {"@EDITOR = %EDIT% -x\n", [](const Settings& s) { EXPECT_STREQ(s.editor.c_str(), "VZ -x"); }},
        {"@LOGDIR = C:\\LOG   \n", [](const Settings& s) { EXPECT_STREQ(s.logdir.c_str(), "C:\\LOG   "); }},
        {"@FORUMS = A,ABC\n@COLOR = 7\n", [](const Settings& s) { EXPECT_EQ(s.forum_count, 0); }},
        // Values beyond a setting's room are cut to it.
        {"@EDITOR = " + std::string(40, 'e') + "\n", [](const Settings& s) { EXPECT_EQ(s.editor.length(), 29u); }},
        {"@GLOGPTN1 = *.LOG\n@GLOGVIEW2 = V\n", [](const Settings& s) {
             // The digit at the end of the keyword is the index into glog, which counts from 0.
             EXPECT_STREQ(s.glog[1].pattern.c_str(), "*.LOG");
             EXPECT_STREQ(s.glog[2].view.c_str(), "V");
         }},
        // Comments and blank lines change nothing.
        {"; @FORUM = A,ABC\n  %FORUM = A,B\n \t \n\n", [](const Settings& s) { EXPECT_EQ(s.forum_count, 0); }},
        // A CR LF file with a Ctrl-Z at its end; the bytes after it are not read.
        {"@EDITOR = MI\r\n\x1a@PAGER = X\r\n", [](const Settings& s) {
             EXPECT_STREQ(s.editor.c_str(), "MI");
             // PEEK is the default, still in place because the @PAGER line lies behind the Ctrl-Z.
             EXPECT_STREQ(s.pager.c_str(), "PEEK");
         }},
        // A NUL byte ends the line's text as the reader sees it.
        {std::string("@EDITOR = A\0B\n@PAGER = Q\n", 25), [](const Settings& s) {
             // The case gives its length, 25, because a string made from the literal alone would
             // end at the NUL. The 'B' behind the NUL is lost, but the next line is read as usual.
             EXPECT_STREQ(s.editor.c_str(), "A");
             EXPECT_STREQ(s.pager.c_str(), "Q");
         }},
        // The last line without a line feed is read whole.
        {"@EDITOR = LAST", [](const Settings& s) { EXPECT_STREQ(s.editor.c_str(), "LAST"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_EQ(read_with(drive, c.lines), KeywordFileOutcome::read);
        c.check(settings());
    }
    // The forums, groups and commands are reached through pointers to records, so these are
    // released only after the last check has looked at them.
    release_settings_records();
}

// A variable stands in only for a setting that is empty once the file has been read; a value in
// the file or a default that is not empty goes before it.
TEST(KeywordFile, EnvironmentFallbacks) {
    Drive drive;
    {
        Env env;
        clear_fallbacks(env);
        env.set("TMP", "C:\\TMP\\");
        env.set("LOGDIR", "E:\\ELSEWHERE");
        ASSERT_EQ(read_with(drive, "@PADDIR =\n"), KeywordFileOutcome::read);
        // One backslash at the end is dropped from the directory, and splitcfg, not given in the
        // file, is made from it with the backslash put back. With no directory at all splitcfg is
        // just "\".
        EXPECT_STREQ(settings().tmpdir.c_str(), "C:\\TMP");
        EXPECT_STREQ(settings().splitcfg.c_str(), "C:\\TMP\\");
        EXPECT_STREQ(settings().logdir.c_str(), "C:\\LOG");  // a default is not empty
        EXPECT_STREQ(settings().paddir.c_str(), "");        // PADDIR undefined: stays empty
        // The empty value wipes the default C:\LOG, and only then does the variable set above
        // count.
        ASSERT_EQ(read_with(drive, "@LOGDIR =\n"), KeywordFileOutcome::read);
        EXPECT_STREQ(settings().logdir.c_str(), "E:\\ELSEWHERE");
        ASSERT_EQ(read_with(drive, "@LOGDIR = D:\\LOG\n"), KeywordFileOutcome::read);
        EXPECT_STREQ(settings().logdir.c_str(), "D:\\LOG");
    }
    {
        // The first block's Env is gone by now and TMP undefined, so TEMP is what supplies the
        // directory.
        Env env;
        clear_fallbacks(env);
        env.set("TEMP", "D:\\T");
        ASSERT_EQ(read_with(drive, ""), KeywordFileOutcome::read);
        EXPECT_STREQ(settings().tmpdir.c_str(), "D:\\T");
        EXPECT_STREQ(settings().splitcfg.c_str(), "D:\\T\\");
    }
}

TEST(KeywordFile, LongLinesAreReadIn89BytePieces) {
    Drive drive;
    Env env;
    clear_fallbacks(env);
    // Line 1: 100 bytes, read as pieces of 89 and 11. The second piece is a
    // line of its own: "@PAGER=PQRS" here.
    std::string first = "@EDITOR=" + std::string(81, 'e') + "@PAGER=PQRS";
    ASSERT_EQ(first.size(), 100u);
    // The next text line is line 3, and its missing '=' is reported as such.
    testing::internal::CaptureStdout();
    // A line without '=' is reported on standard output but does not fail the file: the outcome is
    // still read.
    ASSERT_EQ(read_with(drive, first + "\n@OUTFILE C:\\X\n"), KeywordFileOutcome::read);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "err menugen.dat(3)\r\n\r\n");
    // Of the 81 bytes that the first piece holds behind "@EDITOR=" the setting keeps 29.
    EXPECT_EQ(settings().editor.length(), 29u);
    EXPECT_STREQ(settings().pager.c_str(), "PQRS");

    // A text line of exactly 89 bytes leaves its line feed for an empty line.
    std::string exact = "@PAGER=" + std::string(82, 'p');
    ASSERT_EQ(exact.size(), 89u);
    testing::internal::CaptureStdout();
    ASSERT_EQ(read_with(drive, exact + "\n\n\n\n\n\n@OUTFILE C:\\X\n"), KeywordFileOutcome::read);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "err menugen.dat(8)\r\n\r\n");
}

// The line number is 16 bits: 65535 lines are read, one more refuses the
// file rather than number a line 0 and read on without end.
TEST(KeywordFile, AtMost65535Lines) {
    Drive drive;
    Env env;
    clear_fallbacks(env);
    std::string lines(65534, '\n');
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(read_with(drive, lines + "@OUTFILE C:\\X\n"), KeywordFileOutcome::read);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "err menugen.dat(65535)\r\n\r\n");

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_with(drive, lines + "\n@OUTFILE C:\\X\n"), KeywordFileOutcome::too_long);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "C:\\TOOLS\\MENUGEN.DAT has more than 65535 lines!!\r\n");
    // Line 65536 is not looked at.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(KeywordFile, BinaryJunkIsReadSafely) {
    Drive drive;
    Env env;
    clear_fallbacks(env);
    std::string junk;
    // As 37 is odd, the sequence runs through all 256 byte values before it repeats, so NUL, line
    // feed, Ctrl-Z and bytes of 80h and more are all among the junk.
    for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37 + 11) & 0xFF);
    testing::internal::CaptureStdout();
    // Only the outcome counts; reports the junk may cause are captured and dropped.
    EXPECT_EQ(read_with(drive, junk), KeywordFileOutcome::read);
    testing::internal::GetCapturedStdout();
    release_settings_records();
}

// Writes more of each record than the store takes. What is beyond a limit is dropped and the file
// still counts as read, so the counts below are the limits themselves.
TEST(KeywordFile, Capacities) {
    Drive drive;
    Env env;
    clear_fallbacks(env);
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "@FORUM = A,F" + std::to_string(i) + "\n";
    // The group count and the members of a group have separate limits, so both are passed: 16
    // groups against 15, and 23 members in each against 22.
    for (int g = 0; g < 16; ++g) {
        lines += "@GROUPE = G,Group" + std::to_string(g) + "\n";
        for (int m = 0; m < 23; ++m) lines += "@MEMBER = M,M" + std::to_string(m) + "\n";
    }
    for (int i = 0; i < 25; ++i) lines += "@MEXEC = X,L,C\n@FEXEC = X,L,C\n@SUBF = L,C\n";
    ASSERT_EQ(read_with(drive, lines), KeywordFileOutcome::read);
    const Settings& s = settings();
    EXPECT_EQ(s.forum_count, 28);
    // Groups take no log slot, so they are still added after the slots have run out.
    EXPECT_EQ(s.group_count, 15);
    EXPECT_EQ(s.mexec_count, 22);
    EXPECT_EQ(s.fexec_count, 5);
    EXPECT_EQ(s.subf_count, 24);
    // The log slot list holds 64 forums and members together: 28 forums,
    // then 22 members of the first group and 14 of the second.
    EXPECT_EQ(s.entry_count, 64);
    EXPECT_EQ(s.groups[0]->member_count, 22);
    // 64 slots less 28 forums and 22 members leave 14, fewer than the 22 a group could hold.
    EXPECT_EQ(s.groups[1]->member_count, 14);
    // The group itself exists, but no slot was left for its members.
    EXPECT_EQ(s.groups[2]->member_count, 0);
    release_settings_records();
}

TEST(KeywordFile, CannotOpen) {
    Drive drive;
    Env env;
    clear_fallbacks(env);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "can't open C:\\TOOLS\\MENUGEN.DAT!!\r\n"},
        {{"/D"}, "can't open !!\r\n"},
        {{"/DNOSUCH"}, "can't open C:\\TOOLS\\NOSUCH.DAT!!\r\n"},
        // A path longer than the 79 bytes the store keeps is refused.
        {{"/DC:\\" + std::string(80, 'D') + ".DAT"}, "can't open C:\\" + std::string(80, 'D') + ".DAT!!\r\n"},
    };
    for (const Case& c : cases) {
        // Makes the TOOLS directory without a keyword file in it, so it is the file that is
        // missing and not its directory. The arguments are built here by hand because read_with
        // would write MENUGEN.DAT.
        drive.write("TOOLS/placeholder", "");
        std::vector<std::string> argv_text{"C:\\TOOLS\\MENUGEN.EXE"};
        for (const auto& a : c.args) argv_text.push_back(a);
        std::vector<char*> argv;
        for (auto& a : argv_text) argv.push_back(a.data());
        reset_settings();
        testing::internal::CaptureStderr();
        Options options = parse_options(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(read_keyword_file(options.program_path, options.keyword_file, reader_work()), KeywordFileOutcome::cannot_open);
        // The message names the path as it was worked out, even when it is empty or, as in the
        // last case with 3 + 80 + 4 = 87 bytes, too long to be kept.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
}

}  // namespace
