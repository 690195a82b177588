// The hints on a terminal: each says what a Linux user needs to know and
// how to mend it, once; with standard error redirected the run's bytes are
// exactly what they are without hints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/host_hints.h"
#include "tests/builder/builder_support.h"
#include "tests/host/terminal.h"

namespace {

using support::count_of;

// Each test gets a fresh drive with MENUGEN installed on it, as gtest builds a new fixture for
// every test. Within one test the drive keeps its files from run to run, so a test that goes
// through several cases writes the keyword file again before each.
class Hints : public ::testing::Test {
protected:
    void SetUp() override { menugen_ = drive_.install_menugen(); }

    // Runs MENUGEN twice, standard error redirected and on a terminal, and
    // gives back the hints: what the terminal shows after what the
    // redirected run wrote, which must come first unchanged.
    std::string hints_of(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         int expected_code = 0) {
        // The redirected run goes first and sets the standard for the second. Both work on the
        // same drive, so the run on the terminal finds whatever the first one wrote, and must
        // still end with the same code and the same standard output.
        support::RunResult plain = host_test::run(menugen_, args, drive_.root(), env, false);
        support::RunResult shown = host_test::run(menugen_, args, drive_.root(), env, true);
        EXPECT_EQ(plain.code, expected_code);
        EXPECT_EQ(shown.code, expected_code);
        EXPECT_EQ(shown.out, plain.out);
        EXPECT_EQ(shown.err.compare(0, plain.err.size(), plain.err), 0) << shown.err;
        EXPECT_EQ(plain.err.find("menugen: "), std::string::npos) << "no hint when redirected";
        // A failed EXPECT does not stop the test, so the terminal's text may be shorter than the
        // redirected one. The smaller length keeps substr from throwing, and the hints then come
        // out empty.
        std::string hints = shown.err.substr(std::min(plain.err.size(), shown.err.size()));
        if (!hints.empty()) {
            // The hints stand apart from the program's last console line.
            EXPECT_EQ(hints.rfind("\nmenugen: ", 0), 0u) << hints;
            // Drops the blank line's newline alone, so that the tests can compare the hints from
            // "menugen: " on.
            hints.erase(0, 1);
        }
        return hints;
    }

    std::map<std::string, std::string> mapped() const { return {{"DOSDRIVE_C", drive_.root()}}; }

    support::Drive drive_;
    std::string menugen_;
};

TEST_F(Hints, UnmappedDriveNamesItsVariableOnce) {
    // Both forums have their logs on drive D:, yet one hint is expected for it, with the path of
    // the first file that was missed, d:\LOG\F1_. The small d in the keyword file checks that the
    // path is shown as written while the drive and its variable are named in capitals.
    drive_.write("TOOLS/MENUGEN.DAT",
                 "@OUTFILE = C:\\MENU\\MAIN.CFG\n@LOGDIR = d:\\LOG\n@FORUM = A,F1\n@FORUM = B,F2\n");
    // Drive C: unmapped as well: the program and its keyword file are
    // reached through a drive T: of their own folder.
    const std::string hints = hints_of({}, {{"DOSDRIVE_C", support::unset},
                                            {"DOSDRIVE_D", support::unset},
                                            {"DOSDRIVE_T", drive_.root() + "/TOOLS"}});
    EXPECT_EQ(hints,
              "menugen: drive C: is not mapped to a folder, so C:\\MENU\\MAIN.CFG could not be reached.\n"
              "  Set DOSDRIVE_C to the folder that stands for C:, for example: export DOSDRIVE_C=/path/to/folder\n"
              "menugen: drive D: is not mapped to a folder, so d:\\LOG\\F1_ could not be reached.\n"
              "  Set DOSDRIVE_D to the folder that stands for D:, for example: export DOSDRIVE_D=/path/to/folder\n");
    // Mapped drives give none.
    drive_.write("TOOLS/MENUGEN.DAT", "@OUTFILE = C:\\MENU.CFG\n@FORUM = A,F1\n");
    EXPECT_EQ(hints_of({}, mapped()), "");
}

TEST_F(Hints, Utf8KeywordFileAndTheLineThatMendsIt) {
    const std::string utf8 = "@OUTFILE = C:\\MENU.CFG\n@FORUM = A,F1,日本語の題\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool hinted;
    };
    // The byte order mark case holds nothing but ASCII after the mark, so the mark alone has to
    // make it UTF-8. In the Latin-1 case E9h would open a three-byte character, but a newline
    // follows it, so the text is not UTF-8 and gets no hint.
    const Case cases[] = {
        {"UTF-8 with Japanese", utf8, true},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF@OUTFILE = C:\\MENU.CFG\n", true},
        {"Shift-JIS", support::sjis(utf8, true), false},
        {"ASCII alone, which is Shift-JIS as well", "@OUTFILE = C:\\MENU.CFG\n@FORUM = A,F1\n", false},
        {"Latin-1, neither", "@FORUM = A,F1,caf\xE9\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive_.write("TOOLS/MENUGEN.DAT", c.bytes);
        const std::string hints = hints_of({}, mapped());
        EXPECT_EQ(count_of(hints, "C:\\TOOLS\\MENUGEN.DAT is UTF-8 text"), c.hinted ? 1u : 0u) << hints;
    }

    // The line the hint shows converts the file, after which the same run
    // has nothing to say and reads the title.
    drive_.write("TOOLS/MENUGEN.DAT", utf8);
    const std::string hints = hints_of({}, mapped());
    // Takes the command out of the hint, from its two leading spaces up to the end of its line,
    // and hands it to a shell just as a user would paste it.
    const size_t at = hints.find("  iconv ");
    ASSERT_NE(at, std::string::npos) << hints;
    const std::string line = hints.substr(at, hints.find('\n', at) - at);
    EXPECT_NE(line.find("'" + drive_.root() + "/TOOLS/MENUGEN.DAT'"), std::string::npos) << line;
    // The command has to convert the file in place: the next check reads the same path and wants
    // the Shift-JIS bytes there.
    support::RunResult mended = host_test::run("/bin/sh", {"-c", line}, drive_.root(), {}, false);
    ASSERT_EQ(mended.code, 0) << mended.err;
    EXPECT_EQ(drive_.read("TOOLS/MENUGEN.DAT"), support::sjis(utf8, true));
    EXPECT_EQ(hints_of({}, mapped()), "");
    // The absence of a hint does not prove that the title was read, so the menu itself is searched
    // for its Shift-JIS bytes.
    EXPECT_NE(drive_.read("MENU.CFG").find(support::sjis("日本語の題")), std::string::npos);
}

TEST_F(Hints, Utf8LogsAFewByNameTheRestCounted) {
    std::string keywords = "@OUTFILE = C:\\MENU.CFG\n@LOGSTYLE = FLAT\n";
    const std::string log = "GO F\r\n＜日本語のフォーラム＞    F\r\n番号\r\n   1  room\r\n＞\r\n";
    // Three forums with two logs each make six UTF-8 files. The first three met, F1_, F1# and F2_,
    // are named, and the other three are given as a count. The keyword file is plain ASCII and
    // adds no hint of its own.
    for (int i = 1; i <= 3; ++i) {
        std::string name = "F";
        name += std::to_string(i);
        keywords += "@FORUM = A," + name + "\n";
        drive_.write("LOG/" + name + "_", log);
        drive_.write("LOG/" + name + "#", log);
    }
    drive_.write("TOOLS/MENUGEN.DAT", keywords);
    const std::string hints = hints_of({}, mapped());
    EXPECT_EQ(count_of(hints, " is UTF-8 text, but every input is read as Shift-JIS."), 3u) << hints;
    EXPECT_EQ(count_of(hints, "C:\\LOG\\F1_ is UTF-8 text"), 1u);
    EXPECT_EQ(count_of(hints, "C:\\LOG\\F1# is UTF-8 text"), 1u);
    EXPECT_EQ(count_of(hints, "C:\\LOG\\F2_ is UTF-8 text"), 1u);
    EXPECT_NE(hints.find("menugen: 3 more files are UTF-8 text as well.\n"), std::string::npos) << hints;

    // The same six logs in Shift-JIS, under the same keyword file, must silence every hint, which
    // shows that the encoding alone brought them on.
    for (int i = 1; i <= 3; ++i) {
        std::string name = "F";
        name += std::to_string(i);
        drive_.write("LOG/" + name + "_", support::sjis(log));
        drive_.write("LOG/" + name + "#", support::sjis(log));
    }
    EXPECT_EQ(hints_of({}, mapped()), "");
}

TEST_F(Hints, GlobalLogKeywordsLeftEmpty) {
    drive_.write("LOGS/A.LOG", "a");
    struct Case {
        const char* keywords;
        const char* switch_;
        int code;
        const char* unset;  // "" for no hint
    };
    // The missing keywords are listed in the order DIR, PTN, CFG, VIEW, whatever the order in the
    // keyword file. The two cases without a CFG keyword end with 255. The third names its menu
    // file and ends with 0, but still gets a hint for the two keywords it leaves out, so a hint
    // does not depend on a failed run.
    const Case cases[] = {
        {"", "/GLOG0", 255, "@GLOGDIR0 @GLOGPTN0 @GLOGCFG0 @GLOGVIEW0"},
        {"@GLOGDIR1 = C:\\LOGS\n@GLOGPTN1 = *.LOG\n@GLOGVIEW1 = PEEK\n", "-glog1", 255, "@GLOGCFG1"},
        {"@GLOGDIR2 = C:\\LOGS\n@GLOGCFG2 = C:\\G.CFG\n", "/GLOG2", 0, "@GLOGPTN2 @GLOGVIEW2"},
        {"@GLOGDIR0 = C:\\LOGS\n@GLOGPTN0 = *.LOG\n@GLOGCFG0 = C:\\G.CFG\n@GLOGVIEW0 = PEEK\n", "/GLOG0", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.switch_) + " with " + c.keywords);
        drive_.write("TOOLS/MENUGEN.DAT", c.keywords);
        const std::string hints = hints_of({c.switch_}, mapped(), c.code);
        if (*c.unset == '\0') {
            EXPECT_EQ(hints, "");
        } else {
            EXPECT_EQ(hints, std::string("menugen: this run needs keywords that the keyword file leaves empty: ") +
                                 c.unset + "\n  See the keyword reference in menugen(1).\n");
        }
    }
}

TEST_F(Hints, NoneForTheOptionsOrTsrgate) {
    // Nothing is gathered outside a run, and TSRGATE opens no file.
    for (const char* option : {"--help", "--version"}) {
        // Drive C: is left unmapped and standard error is a terminal, the conditions under which a
        // real run gives a hint, so an empty standard error means that the option gathered none.
        support::RunResult r = host_test::run(menugen_, {option}, drive_.root(),
                                              {{"DOSDRIVE_C", support::unset}}, true);
        EXPECT_EQ(r.err, "") << option;
    }
    support::RunResult r = host_test::run(TSRGATE_BINARY, {"NOSUCHTHING"}, drive_.root(), {}, true);
    // Looks for the hint prefix alone, so other text that TSRGATE writes to standard error does
    // not fail the test.
    EXPECT_EQ(r.err.find("tsrgate: "), std::string::npos) << r.err;
}

TEST(Utf8Text, WhatCountsAsUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        // True when the bytes are a sample that stops before the end of the file, so that a
        // character broken off at the end may still be whole in the file.
        bool cut_at_end;
        bool utf8;
    };
    // The overlong forms C0 AF and E0 80 AF both spell 2Fh, which one byte can hold. ED A0 80
    // would be D800h, the first surrogate, and F4 90 80 80 would be 110000h, one past the last
    // code point. The NUL case gives its length, 3, as the string would otherwise end before the
    // NUL.
    const Case cases[] = {
        {"empty", "", false, false},
        {"ASCII alone", "@FORUM = A,F\r\n", false, false},
        {"two-, three- and four-byte characters", "\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", false, true},
        {"Shift-JIS Japanese", "\x93\xfa\x96\x7b\x8c\xea", false, false},
        {"Shift-JIS half-width katakana", "\xB1\xB2\xB3", false, false},
        {"a character cut by the end of a sample", "ab\xE6\x97", true, true},
        {"the same at the real end of the file", "ab\xE6\x97", false, false},
        {"an overlong form", "\xC0\xAF", false, false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false, false},
        {"a surrogate", "\xED\xA0\x80", false, false},
        {"past 10FFFFh", "\xF4\x90\x80\x80", false, false},
        {"a lone continuation byte", "a\x80", false, false},
        {"a NUL, which no text holds", std::string("\xC3\xA9\0", 3), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::host::looks_like_utf8_text(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                  c.bytes.size(), c.cut_at_end),
                  c.utf8)
            << c.what;
    }
}

}  // namespace
