// Whole runs of the menugen binary on small drives: the scanner's marker
// rules seen through the menu file, the run driver's switches, exit codes and
// console texts, the NAV launch and the split-mode story.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <string>
#include <vector>

#include "tests/builder/builder_support.h"

namespace {

using support::Drive;
using support::sjis;

const std::map<std::string, std::string>& clean_env = support::clean_environment();

std::map<std::string, std::string> env_with(std::map<std::string, std::string> extra) {
    auto env = clean_env;
    for (auto& [k, v] : extra) env[k] = v;
    return env;
}

support::RunResult menugen(const Drive& d, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env = clean_env) {
    return support::run(d.install_menugen(), args, d.root(), env);
}


bool has_line(const std::string& file, const std::string& line) {
    for (const auto& l : support::lines_of(file))
        if (l == line) return true;
    return false;
}

const char* const keyword_head = "@OUTFILE = C:\\MENU\\MAIN.CFG\n";

struct ScanCase {
    const char* name;
    std::string forum_line;  // the @FORUM line
    std::string log;         // UTF-8 text of the message log, LF line ends
    bool crlf;
    std::string label;       // UTF-8: the entry label in the main menu
    std::vector<std::string> room_lines;   // UTF-8: lines the conference room menu must hold
    std::vector<std::string> absent_lines;
};

const std::string table_head = "番号　発言 (未読) 　最新　　会議室名\n";

TEST(ForumLogScanner, MarkersAndRowsThroughTheMenuFile) {
    const ScanCase cases[] = {
        {"GO line first in the file", "@FORUM = A,FABC\n",
         "GO FABC\n＜ＡＢＣ＞    FABC\n" + table_head + "   1    0  room one\n＞\n", true,
         "FABC       ＜ＡＢＣ＞", {"1| 1 *****     0  room one\t-"}, {}},
        {"later signboard wins, table after it", "@FORUM = A,FABC\n",
         "GO FABC\n＜ＯＮＥ＞    FABC\n" + table_head + "   1    0  first\n＞\n＜ＴＷＯ＞    FABC\n" + table_head +
             "   2    0  second\n＞\n",
         true, "FABC       ＜ＴＷＯ＞", {"2| 2 *****     0  second\t-"}, {"1| 1 *****     0  first\t-"}},
        {"title from the signboard without a GO line", "@FORUM = A,FABC\n",
         "＜ＡＢＣフォーラム＞    FABC\n" + table_head + "*  3    0  starred\n  12    0  twelve\n＞\n", true,
         "FABC       ＜ＡＢＣフォーラム＞", {"3| 3 *****     0  starred\t-", "C|12 *****     0  twelve\t-"}, {}},
        {"configured title and comment win", "@FORUM = A,FABC,My Title,Comment here\n",
         "GO FABC\n＜ＡＢＣ＞    FABC\n" + table_head + "＞\n", true, "My Title   ＜Comment here＞", {}, {}},
        {"title of 12 bytes is not cut", "@FORUM = A,FABC,ABCDEFGHIJKL\n",
         "GO FABC\n＜Ｘ＞    FABC\n" + table_head + "＞\n", true, "ABCDEFGHIJKL ＜Ｘ＞", {}, {}},
        {"bare line feeds lose the last byte of each line", "@FORUM = A,FABC\n",
         "GO FABCD\n＜ＡＢＣ＞    FABC\n" + table_head + "   1    0  room onex\n＞\n", false,
         "FABC       ＜ＡＢＣ＞", {"1| 1 *****     0  room one\t-"}, {}},
        {"no prompt: the table ends at the last line feed", "@FORUM = A,FABC\n",
         "GO FABC\n＜ＡＢＣ＞    FABC\n" + table_head + "   1    0  one\n   2    0  two\ntrailing", true,
         "FABC       ＜ＡＢＣ＞", {"1| 1 *****     0  one\t-", "2| 2 *****     0  two\t-"}, {}},
        {"numbers outside 0 to 20 are no rooms", "@FORUM = A,FABC\n",
         "GO FABC\n＜ＡＢＣ＞    FABC\n" + table_head + "  25    0  stray\n  -1    0  negative\n   4    0  four\n＞\n",
         true, "FABC       ＜ＡＢＣ＞", {"4| 4 *****     0  four\t-"}, {"  25    0  stray"}},
        {"a row without a number is room 0", "@FORUM = A,FABC\n",
         "GO FABC\n＜ＡＢＣ＞    FABC\n" + table_head + "----text\nab\n＞\n", true, "FABC       ＜ＡＢＣ＞",
         {"0| 0 ***** text\t-", "0| 0 ***** \t-"}, {}},
        {"an empty line inside the table is room 0, one before the prompt is no row", "@FORUM = A,FABC\n",
         "GO FABCD\n＜ＡＢＣ＞    FABC\n" + table_head + "\n   5    0  fivex\n\n＞\n", false,
         "FABC       ＜ＡＢＣ＞", {"0| 0 ***** \t-", "5| 5 *****     0  five\t-"}, {"five\t-\r\n0|"}},
        {"no prompt: an empty last line is no row", "@FORUM = A,FABC\n",
         "GO FABCD\n＜ＡＢＣ＞    FABC\n" + table_head + "   6    0  sixx\n\n", false, "FABC       ＜ＡＢＣ＞",
         {"6| 6 *****     0  six\t-"}, {"0| 0 *****"}},
        {"a prompt right after the header: no rows", "@FORUM = A,FABC\n",
         "GO FABC\n＜ＡＢＣ＞    FABC\n" + table_head + "＞\n   7    0  seven\n", true, "FABC       ＜ＡＢＣ＞", {},
         {"7| 7"}},
        {"no markers at all", "@FORUM = A,FABC\n", "nothing here\nat all\n", true, "           ", {}, {}},
        {"no line feed after the GO line", "@FORUM = A,FABC\n", "GO FABC", true, "FABC       ", {}, {}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + c.forum_line);
        d.write("LOG/FABC_", sjis(c.log, c.crlf));
        d.write("LOG/FABC#", sjis("番号\n＞\n", true));
        d.write("MENU/.keep", "");
        auto r = menugen(d, {});
        ASSERT_EQ(r.code, 0) << r.err;
        std::string menu = d.read("MENU/MAIN.CFG");
        EXPECT_TRUE(has_line(menu, "A| " + sjis(c.label) + "\t:FABC_M")) << support::hex(menu.substr(menu.rfind(":main")));
        for (const auto& l : c.room_lines) EXPECT_TRUE(has_line(menu, sjis(l))) << l;
        for (const auto& l : c.absent_lines) EXPECT_EQ(menu.find(sjis(l)), std::string::npos) << l;
        EXPECT_EQ(menu.find('\0'), std::string::npos);
    }
}

// The last signboard line, wherever the scan text (a line feed, the
// companion file, the log, a NUL) holds it: at its very start and end, across
// the seam of the two files, behind and before NUL bytes, and beside bytes
// of "＜" that belong to other characters. The label tells which line was
// taken: the forum title (from the GO line, else from behind the header's
// "＞") padded to ten bytes, a blank, and the header up to its first "＞".
TEST(ForumLogScanner, LastSignboardLineAnywhereInTheScanText) {
    const std::string nul(1, '\0');
    const std::string lf_lead = "\n\x81";  // a line feed and the first byte of "＜"
    // A log of 3988 bytes, and a companion file of 4000.
    std::string full_log = sjis("GO FABC\r\n＜ＯＮＥ＞    FABC\r\n");
    while (full_log.size() < 3988) full_log += "padding line\r\n";
    full_log.resize(3988, 'x');
    std::string full_companion = sjis("＜ＣＯＭＰ＞    FABC\r\n");
    while (full_companion.size() < 4000) full_companion += "companion padding\r\n";
    full_companion.resize(4000 - 2, 'y');
    full_companion += "\r\n";
    struct Case {
        const char* name;
        std::string companion;  // bytes; empty: no companion file
        std::string log;        // bytes
        std::string label;      // bytes of the entry label
    };
    const Case cases[] = {
        {"signboard first in the scan text", "", sjis("＜ＳＴＡＲＴ＞    FABC\r\n"), sjis("FABC       ＜ＳＴＡＲＴ＞")},
        {"signboard first, no line end", "", sjis("＜ＳＴＡＲＴ＞    FABC"), sjis("FABC       ＜ＳＴＡＲＴ＞")},
        {"signboard as the last bytes", "", sjis("GO FABC\r\nline\r\n＜ＥＮＤ＞"), sjis("FABC       ＜ＥＮＤ＞")},
        {"the marker alone as the last bytes", "", sjis("GO FABC\r\nline\r\n＜"), sjis("FABC       ＜")},
        {"last of three", "", sjis("GO FABC\r\n＜Ａ＞\r\n＜Ｂ＞\r\n\r\n＜Ｃ＞    FABC\r\nrest\r\n"),
         sjis("FABC       ＜Ｃ＞")},
        {"a NUL ends the text before a later signboard", "",
         sjis("GO FABC\r\n＜ＯＮＥ＞    FABC\r\n") + nul + sjis("\r\n＜ＴＷＯ＞    FABC\r\n"), sjis("FABC       ＜ＯＮＥ＞")},
        {"a NUL before every signboard", "", sjis("GO FABC\r\n") + nul + sjis("\r\n＜ＴＷＯ＞    FABC\r\n"),
         sjis("FABC       ")},
        {"a NUL inside a marker", "", sjis("GO FABC\r\n＜ＯＮＥ＞\r\n") + lf_lead + nul + sjis("ＴＷＯ＞\r\n"),
         sjis("FABC       ＜ＯＮＥ＞")},
        {"a NUL right behind a marker", "", sjis("GO FABC\r\nx\r\n＜") + nul + sjis("Ｘ＞\r\n"), sjis("FABC       ＜")},
        {"a NUL in the GO line", "", sjis("GO FA") + nul + sjis("BC\r\n＜ＯＮＥ＞    FABC\r\n"), sjis("FA         ")},
        {"a NUL before the GO line", "", nul + sjis("\r\nGO FABC\r\n＜ＯＮＥ＞    FABC\r\n"), sjis("           ")},
        {"\"＜\" inside a line is no marker", "", sjis("GO FABC\r\n＜ＯＮＥ＞    FABC\r\nメッセージ＜ＸＹＺ＞\r\n"),
         sjis("FABC       ＜ＯＮＥ＞")},
        {"its bytes in katakana after a line feed", "",
         sjis("GO FABC\r\n＜ＯＮＥ＞    FABC\r\nメッセージ\r\nャ＜\r\n") + "\x81\r\n", sjis("FABC       ＜ＯＮＥ＞")},
        {"a line feed before the marker's second byte alone", "",
         sjis("GO FABC\r\n＜ＯＮＥ＞    FABC\r\n") + lf_lead + "A\r\n\n\x83" + "B\r\n", sjis("FABC       ＜ＯＮＥ＞")},
        {"the marker across the seam of companion and log", sjis("GO FABC\r\nline\r\n") + "\x81",
         "\x83" + sjis("ＳＥＡＭ＞    FABC\r\n"), sjis("FABC       ＜ＳＥＡＭ＞")},
        {"the line feed as the companion's last byte", sjis("GO FABC\r\nline\r"),
         sjis("\n＜ＳＥＡＭ＞    FABC\r\n"), sjis("FABC       ＜ＳＥＡＭ＞")},
        {"a signboard before the GO line is not taken", sjis("＜ＣＯＭＰ＞    FABC\r\n"), sjis("GO FABC\r\nno sign\r\n"),
         sjis("FABC       ")},
        {"GO line in the companion, signboard in the log", sjis("GO FABC\r\n"), sjis("＜ＬＯＧ＞    FABC\r\n"),
         sjis("FABC       ＜ＬＯＧ＞")},
        {"bare line feeds", "", sjis("GO FABC\n＜ＬＦ＞    FABC\n"), sjis("FAB        ＜ＬＦ＞")},
        {"both files 4000 bytes, the signboard their last bytes", full_companion, full_log + sjis("\r\n＜ＥＮＤ＞"),
         sjis("FABC       ＜ＥＮＤ＞")},
        {"a signboard cut at the log's 4000 bytes", full_companion, full_log + sjis("\r\n＜ＥＮＤＸ＞\r\n"),
         sjis("FABC       ＜ＥＮＤＸ")},
        {"a signboard past the log's 4000 bytes is not read", full_companion,
         full_log + sjis("\r\nline line\r\n＜ＬＡＴＥ＞\r\n"), sjis("FABC       ＜ＯＮＥ＞")},
        {"no signboard at all", "", sjis("GO FABC\r\nnothing\r\n"), sjis("FABC       ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@FORUM = A,FABC\n@LOGSTYLE = FLAT\n");
        if (!c.companion.empty()) d.write("LOG/FABC~O", c.companion);
        d.write("LOG/FABC_", c.log);
        d.write("LOG/FABC#", sjis("番号\n＞\n", true));
        d.write("MENU/.keep", "");
        auto r = menugen(d, {});
        ASSERT_EQ(r.code, 0) << r.err;
        std::string menu = d.read("MENU/MAIN.CFG");
        EXPECT_TRUE(has_line(menu, "A| " + c.label + "\t:FABC_M")) << support::hex(menu.substr(menu.rfind(":main")));
    }
}

TEST(ForumLogScanner, TableOfMoreThan29RowsKeeps29) {
    Drive d;
    d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@FORUM = A,FABC\n");
    std::string log = "GO FABC\n＜ＡＢＣ＞    FABC\n" + table_head;
    for (int i = 0; i < 35; ++i) log += "   1    0  row" + std::to_string(i) + "\n";
    d.write("LOG/FABC_", sjis(log + "＞\n", true));
    d.write("MENU/.keep", "");
    ASSERT_EQ(menugen(d, {}).code, 0);
    std::string menu = d.read("MENU/MAIN.CFG");
    EXPECT_TRUE(has_line(menu, "1| 1 *****     0  row28\t-"));
    EXPECT_FALSE(has_line(menu, "1| 1 *****     0  row29\t-"));
}

TEST(ForumLogScanner, AnyBytesStayInsideTheScanText) {
    // Logs and a companion file of 4000 bytes of junk: NUL bytes, lone CR
    // and LF, markers cut in half at the end.
    Drive d;
    d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@FORUM = A,FABC\n@LOGSTYLE = FLAT\n");
    std::string junk;
    for (int i = 0; junk.size() < 4100; ++i) {
        const char* pieces[] = {"\n", "\r", "GO", "\x81\x83", "\x94\xd4\x8d\x86", "\x81\x84", "\n\x81", "x", "\0"};
        junk.append(pieces[i % 9], i % 9 == 8 ? 1 : std::char_traits<char>::length(pieces[i % 9]));
        junk += static_cast<char>(i * 7);
    }
    d.write("LOG/FABC_", junk);
    d.write("LOG/FABC#", junk.substr(3));
    d.write("LOG/FABC~O", junk.substr(5));
    d.write("MENU/.keep", "");
    auto r = menugen(d, {});
    EXPECT_EQ(r.code, 0);
    std::string menu = d.read("MENU/MAIN.CFG");
    EXPECT_NE(menu.find(":main\r\n"), std::string::npos);
    EXPECT_EQ(menu.find('\0'), std::string::npos);
}

// A NUL in a library log ends its text there: the table keeps the rows of
// the lines that end before it, wherever in the table it stands.
TEST(ForumLogScanner, NulInALibraryTableEndsTheTableThere) {
    const std::string nul(1, '\0');
    const std::string head = sjis("GO FABC\r\n＜ＬＩＢ＞    FABC\r\n");
    const std::string header = sjis("番号　総数\r\n");
    const std::string rows = "   1 one\r\n   2 two\r\n   3 three\r\n";
    const std::string prompt = sjis("＞\r\n");
    struct Case {
        const char* name;
        std::string log;
        std::vector<std::string> rooms;  // the numbers of the library menu's room lines
    };
    const Case cases[] = {
        {"no NUL", head + header + rows + prompt, {" 1", " 2", " 3"}},
        {"before the header", "GO FA" + nul + "BC\r\n" + header + rows + prompt, {}},
        {"inside the header line", head + sjis("番号") + nul + "\r\n" + rows + prompt, {}},
        {"inside a row", head + header + "   1 one\r\n   2 tw" + nul + "o\r\n   3 three\r\n" + prompt, {" 1"}},
        {"at the start of a row", head + header + "   1 one\r\n   2 two\r\n" + nul + "   3 three\r\n" + prompt,
         {" 1", " 2"}},
        {"behind the prompt", head + header + rows + prompt + nul + "   4 four\r\n", {" 1", " 2", " 3"}},
        {"a line of a CR alone, then the NUL", head + header + "   1 one\r\n\r\n" + nul + "   2 two\r\n", {" 1", " 0"}},
        {"an empty line, then no line feed before the NUL", head + header + "   1 one\n\n" + nul + "   2 two\n", {" 1"}},
        {"an empty line, then rows and no prompt", head + header + "   1 one\n\n   2 two\n", {" 1", " 0", " 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@FORUM = A,FABC\n@LOGSTYLE = FLAT\n");
        d.write("LOG/FABC#", c.log);
        d.write("MENU/.keep", "");
        ASSERT_EQ(menugen(d, {}).code, 0);
        // The room lines of the library menu, from its label line to the
        // next: a key, '|' and the number in two places.
        std::vector<std::string> rooms;
        bool library = false;
        for (const auto& l : support::lines_of(d.read("MENU/MAIN.CFG"))) {
            if (!l.empty() && l[0] == ':') library = l == ":FABC_L";
            else if (library && l.size() > 4 && l[1] == '|' && l[3] >= '0' && l[3] <= '9') rooms.push_back(l.substr(2, 2));
        }
        EXPECT_EQ(rooms, c.rooms);
    }
}

// The forum name of a log path is the text after its last backslash, '/'
// and ':' included: a forum without logs has that name in its stand-in
// signboard line, its "@r" line and its pad base path, as in its labels.
TEST(ForumLogScanner, ForumNameIsTheTextAfterTheLastBackslash) {
    for (const char* name : {"AB/CD", "X:Y"}) {
        SCOPED_TRACE(name);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@LOGDIR = C:\\LOG\n@FORUM = A," + name + "\n");
        d.write("MENU/.keep", "");
        auto r = menugen(d, {});
        EXPECT_EQ(r.code, 0);
        const std::string menu = d.read("MENU/MAIN.CFG");
        EXPECT_TRUE(has_line(menu, ":" + std::string(name) + "_M"));
        EXPECT_TRUE(has_line(menu, sjis("@h\t＜看板がありません＞ ") + name));
        EXPECT_TRUE(has_line(menu, std::string("@r\t") + name));
        EXPECT_TRUE(has_line(menu, std::string("@s\tC:\\LOG\\") + name + "\\" + name));
    }
}

// A forum named after a device ("AUX.1") has a device for its log and its
// companion file alike. A device has no directory entry, so no companion
// file is read; the log is, and the port behind it answers "not ready".
TEST(ForumLogScanner, CompanionFileNamedLikeADeviceIsNotRead) {
    Drive d;
    d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@LOGDIR = C:\\LOG\n@LOGSTYLE = FLAT\n@FORUM = A,AUX.1\n");
    d.write("LOG/.keep", "");
    d.write("MENU/.keep", "");
    auto r = menugen(d, {});
    EXPECT_EQ(r.code, 3);
    const std::string last = "can't read C:\\LOG\\AUX.1_!!\r\n";
    EXPECT_TRUE(r.err.size() >= last.size() && r.err.compare(r.err.size() - last.size(), last.size(), last) == 0)
        << r.err;
}

TEST(ForumSubMenus, ManyMatchingFilesLoseNoPadFile) {
    // 400 files match FABC??. in the forum's folder; the pad files that sort
    // last (the "~" endings of rooms 11 to 20) are still seen.
    Drive d;
    d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@FORUM = A,FABC\n");
    std::string log = "GO FABC\n＜ＡＢＣ＞    FABC\n" + table_head + "  20 last\n";
    d.write("LOG/FABC_", sjis(log + "＞\n", true));
    const char* digits = "0123456789ABCDEFGHIJ";
    for (int i = 0; i < 400; ++i) d.write(std::string("LOG/FABC/FABC") + digits[i / 20] + digits[i % 20], "");
    d.write("LOG/FABC/FABC~A", "");
    d.write("MENU/.keep", "");
    ASSERT_EQ(menugen(d, {}).code, 0);
    EXPECT_TRUE(has_line(d.read("MENU/MAIN.CFG"), "K|20 (^^)   last\t@m @s~A"));
}

// Every name the search finds gives its last two bytes, however long it is:
// with the forum F_, the file F_1 (one byte more than the forum name) ends
// in room 1's suffix as F_~2 ends in room 12's. A forum name with a
// wildcard finds names of any length, each judged the same way (its logs
// cannot be opened, so the stand-in's twenty rooms are listed).
TEST(ForumSubMenus, EveryNameFoundGivesItsLastTwoBytes) {
    struct Case {
        const char* forum;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"F_", {"F_1", "F_~2", "F_"}},
        {"F?", {"F_1", "FX~2", "F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forum);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@LOGSTYLE = FLAT\n@FORUM = A," + c.forum + "\n");
        std::string log = std::string("GO ") + c.forum + "\n＜ＡＢＣ＞    " + c.forum + "\n" + table_head +
                          "   1 one\n   2 two\n  12 twelve\n＞\n";
        d.write(std::string("LOG/") + c.forum + "_", sjis(log, true));
        for (const std::string& f : c.files) d.write("LOG/" + f, "");
        d.write("MENU/.keep", "");
        ASSERT_EQ(menugen(d, {}).code, 0);
        // The room lines by their start (key, number, mark) and end (command).
        auto room = [&](const std::string& start, const std::string& end) {
            for (const auto& l : support::lines_of(d.read("MENU/MAIN.CFG")))
                if (l.rfind(start, 0) == 0 && l.size() >= end.size() && l.compare(l.size() - end.size(), end.size(), end) == 0)
                    return true;
            return false;
        };
        EXPECT_TRUE(room("1| 1 (^^) ", "\t@m @s_1"));
        EXPECT_TRUE(room("2| 2 ***** ", "\t-"));
        EXPECT_TRUE(room("C|12 (^^) ", "\t@m @s~2"));
    }
}

TEST(ForumSubMenus, OverlongExistenceTestIsCutNotOverrun) {
    Drive d;
    std::string refs;
    for (int i = 0; i < 35; ++i) refs += "@s";  // the longest line that fits 89 bytes
    d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@FORUM = A,FABC\n@FEXEC = Z,Zed,V(" + refs + ")W\n");
    d.write("MENU/.keep", "");
    auto r = menugen(d, {});
    ASSERT_EQ(r.code, 0);
    // The test text grows past its work buffer; it is cut there, tested
    // (it names no file) and the entry shows the missing mark.
    EXPECT_TRUE(has_line(d.read("MENU/MAIN.CFG"), "Z|   ***** Zed\t-"));
}

TEST(RunDriver, ExitCodesAndConsoleTexts) {
    Drive d;
    d.write("MENU/.keep", "");
    // No keyword file beside the program.
    auto missing = menugen(d, {});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "can't open C:\\TOOLS\\MENUGEN.DAT!!\r\n");
    EXPECT_EQ(missing.out, "");
    auto bare = menugen(d, {"/D"});
    EXPECT_EQ(bare.code, 1);
    EXPECT_EQ(bare.err, "can't open !!\r\n");

    // A forum whose logs are missing: two messages, each ending in CR alone.
    d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) + "@FORUM = A,FNO\n");
    auto r = menugen(d, {});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "MENUGEN Ver 1.00\r\nC:\\LOG\\FNO_ " + sjis("がありません!!") + "        \rC:\\LOG\\FNO# " +
                         sjis("がありません!!") + "        \r\r\n     -> C:\\MENU\\MAIN.CFG End!!\r\n");
    EXPECT_TRUE(has_line(d.read("MENU/MAIN.CFG"), "A| " + sjis("FNO        ＜看板がありません＞") + "\t:FNO_M"));

    // @OUTFILE unset: the menu goes to standard output, fully, and nothing
    // else does.
    d.write("TOOLS/MENUGEN.DAT", "@MEXEC = X,Exit,EXIT\n");
    auto out = menugen(d, {});
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.out.substr(0, 7), ":main\r\n");
    EXPECT_TRUE(has_line(out.out, "X| Exit\tEXIT"));
    EXPECT_EQ(out.err, "MENUGEN Ver 1.00\r\n\r\n     -> " " End!!\r\n");

    // A D switch first hides a forum switch behind it: a full build.
    d.write("TOOLS/OTHER.DAT", std::string(keyword_head) + "@FORUM = A,FABC\n");
    auto dfirst = menugen(d, {"/DOTHER", "/FFABC"});
    EXPECT_EQ(dfirst.code, 0);
    EXPECT_NE(dfirst.err.find("MENUGEN Ver 1.00"), std::string::npos);
    EXPECT_NE(d.read("MENU/MAIN.CFG").find(":main"), std::string::npos);
}

TEST(RunDriver, LaunchSwitchStartsNav) {
    Drive d;
    d.write("MENU/.keep", "");
    d.write("TOOLS/MENUGEN.DAT", keyword_head);
    d.write("BIN/NAV", "#!/bin/sh\necho \"$0|$1|$#\" >> \"$NAVLOG\"\n");
    chmod((d.root() + "/BIN/NAV").c_str(), 0755);
    std::string log = d.root() + "/nav.log";
    auto env = env_with({{"PATH", d.root() + "/BIN:/usr/bin:/bin"}, {"NAVLOG", log}});
    struct Case {
        std::vector<std::string> args;
        bool launched;
    } cases[] = {{{"/X"}, true}, {{"-x"}, true}, {{"/Xyz"}, true}, {{"/X", "/Q"}, false}, {{}, false}};
    for (const Case& c : cases) {
        unlink(log.c_str());
        auto r = menugen(d, c.args, env);
        EXPECT_EQ(r.code, 0);
        std::string said = d.exists("nav.log") ? d.read("nav.log") : "";
        if (c.launched) {
            EXPECT_NE(said.find("|C:\\MENU\\MAIN.CFG|1"), std::string::npos) << said;
        }
        else {
            EXPECT_EQ(said, "");
        }
    }
}

TEST(RunDriver, GlobalLogSwitchesAreFoundAnywhere) {
    Drive d;
    d.write("MENU/.keep", "");
    d.write("GLOG/A.LOG", "x");
    d.write("TOOLS/MENUGEN.DAT", std::string(keyword_head) +
                                     "@GLOGDIR1 = C:\\GLOG\n@GLOGPTN1 = *.LOG\n@GLOGCFG1 = C:\\MENU\\G1.CFG\n");
    struct Case {
        std::vector<std::string> args;
        bool global;
    } cases[] = {{{"/glog1"}, true}, {{"/Q", "-GLOG1"}, true}, {{"/GLOG3"}, false}, {{"/GLOG"}, false}};
    for (const Case& c : cases) {
        unlink((d.root() + "/MENU/G1.CFG").c_str());
        unlink((d.root() + "/MENU/MAIN.CFG").c_str());
        auto r = menugen(d, c.args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(d.exists("MENU/G1.CFG"), c.global);
        EXPECT_EQ(d.exists("MENU/MAIN.CFG"), !c.global);
    }
}

}  // namespace
