// The hints on a terminal: each says what a Linux user needs to know and
// how to mend it, once; with standard error redirected the run's bytes are
// exactly what they are without hints.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/host_hints.h"
#include "tests/builder/builder_support.h"
#include "tests/platform/host/terminal.h"

namespace {

using support::count_of;

// What every list of logs that could not be opened ends with.
const std::string missing_logs_mend =
    "  KITE writes a forum's logs when it visits the forum's rooms and libraries; until then the\n"
    "  stand-in is what a menu shows. When the logs are elsewhere, set @LOGDIR to their folder;\n"
    "  when a forum name is mistyped, mend its @FORUM or @MEMBER line.\n";

class Hints : public ::testing::Test {
protected:
    void SetUp() override { menugen_ = drive_.install_menugen(); }

    // Runs MENUGEN twice, standard error redirected and on a terminal, and
    // gives back the hints: what the terminal shows after what the
    // redirected run wrote, which must come first unchanged.
    std::string hints_of(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         int expected_code = 0) {
        support::RunResult plain = host_test::run(menugen_, args, drive_.root(), env, false);
        support::RunResult shown = host_test::run(menugen_, args, drive_.root(), env, true);
        EXPECT_EQ(plain.code, expected_code);
        EXPECT_EQ(shown.code, expected_code);
        EXPECT_EQ(shown.out, plain.out);
        EXPECT_EQ(shown.err.compare(0, plain.err.size(), plain.err), 0) << shown.err;
        EXPECT_EQ(plain.err.find("menugen: "), std::string::npos) << "no hint when redirected";
        std::string hints = shown.err.substr(std::min(plain.err.size(), shown.err.size()));
        if (!hints.empty()) {
            // The hints stand apart from the program's last console line.
            EXPECT_EQ(hints.rfind("\nmenugen: ", 0), 0u) << hints;
            hints.erase(0, 1);
        }
        return hints;
    }

    std::map<std::string, std::string> mapped() const { return {{"DOSDRIVE_C", drive_.root()}}; }

    // Both logs of forum `name` in C:\LOG, Shift-JIS with CR LF line ends,
    // so that a run has nothing to say about them.
    void write_logs(const std::string& name) const {
        const std::string log = support::sjis("GO " + name + "\n＜題＞    " + name + "\n番号\n   1  room\n＞\n", true);
        drive_.write("LOG/" + name + "_", log);
        drive_.write("LOG/" + name + "#", log);
    }

    // Runs a command line that a hint shows through the shell, with the
    // build's programs (menugen-sjis among them) along PATH.
    static support::RunResult run_line(const std::string& line, const std::string& cwd) {
        return host_test::run("/bin/sh", {"-c", line}, cwd, {{"PATH", std::string(BUILD_FOLDER) + ":/usr/bin:/bin"}},
                              false);
    }

    // The line of `hints` that begins with `start`, from there to its end.
    static std::string line_from(const std::string& hints, const std::string& start) {
        const size_t at = hints.find(start);
        if (at == std::string::npos) return std::string();
        return hints.substr(at, hints.find('\n', at) - at);
    }

    support::Drive drive_;
    std::string menugen_;
};

TEST_F(Hints, UnmappedDriveNamesItsVariableOnce) {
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
              "  Set DOSDRIVE_D to the folder that stands for D:, for example: export DOSDRIVE_D=/path/to/folder\n"
              "menugen: 4 logs could not be opened, so their forums got the stand-in listing of 20 rooms or "
              "libraries:\n"
              "    d:\\LOG\\F1_\n    d:\\LOG\\F1#\n    d:\\LOG\\F2_\n    d:\\LOG\\F2#\n" +
                  missing_logs_mend);
    // Mapped drives give none.
    drive_.write("TOOLS/MENUGEN.DAT", "@OUTFILE = C:\\MENU.CFG\n@FORUM = A,F1\n");
    write_logs("F1");
    EXPECT_EQ(hints_of({}, mapped()), "");
}

TEST_F(Hints, Utf8KeywordFileAndTheLineThatMendsIt) {
    write_logs("F1");
    const std::string utf8 = "@OUTFILE = C:\\MENU.CFG\n@FORUM = A,F1,日本語の題\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool hinted;
    };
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
        EXPECT_EQ(hints, c.hinted ? "menugen: C:\\TOOLS\\MENUGEN.DAT is UTF-8 text, but every input is read as "
                                    "Shift-JIS.\n  Convert it to Shift-JIS with CR LF line ends: menugen-sjis to-sjis '" +
                                        drive_.root() + "/TOOLS/MENUGEN.DAT' '" + drive_.root() +
                                        "/TOOLS/MENUGEN.DAT'\n"
                                  : "");
    }

    // The line the hint shows converts the file, after which the same run
    // has nothing to say and reads the title.
    drive_.write("TOOLS/MENUGEN.DAT", utf8);
    const std::string line = line_from(hints_of({}, mapped()), "menugen-sjis ");
    ASSERT_NE(line, "");
    support::RunResult mended = run_line(line, drive_.root());
    ASSERT_EQ(mended.code, 0) << mended.err;
    EXPECT_EQ(drive_.read("TOOLS/MENUGEN.DAT"), support::sjis(utf8, true));
    EXPECT_EQ(hints_of({}, mapped()), "");
    EXPECT_NE(drive_.read("MENU.CFG").find(support::sjis("日本語の題")), std::string::npos);
}

TEST_F(Hints, Utf8LogsAFolderAtATime) {
    std::string keywords = "@OUTFILE = C:\\MENU.CFG\n@LOGSTYLE = FLAT\n";
    const std::string log = "GO F\r\n＜日本語のフォーラム＞    F\r\n番号\r\n   1  room\r\n＞\r\n";
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "F" + std::to_string(i);
        keywords += "@FORUM = A," + name + "\n";
        drive_.write("LOG/" + name + "_", log);
        drive_.write("LOG/" + name + "#", log);
    }
    // A log already in Shift-JIS beside them stays as it is.
    drive_.write("LOG/F5_", support::sjis(log));
    drive_.write("LOG/F5#", support::sjis(log));
    keywords += "@FORUM = A,F5\n";
    drive_.write("TOOLS/MENUGEN.DAT", keywords);
    const std::string folder = "'" + drive_.root() + "/LOG'";
    const std::string hints = hints_of({}, mapped());
    EXPECT_EQ(hints, "menugen: 8 files in C:\\LOG are UTF-8 text, but every input is read as Shift-JIS "
                     "(F1_, F1#, F2_, F2#, F3_, F3# and 2 more).\n"
                     "  Convert every file below that folder to Shift-JIS with CR LF line ends (one that is not UTF-8\n"
                     "  is named and left as it is): menugen-sjis to-sjis " +
                         folder + " " + folder + "\n");

    // The one line converts them all; the Shift-JIS log is named and kept.
    const std::string line = line_from(hints, "menugen-sjis ");
    support::RunResult mended = run_line(line, drive_.root());
    EXPECT_EQ(mended.code, 1);
    EXPECT_EQ(count_of(mended.err, "menugen-sjis: "), 2u) << mended.err;
    EXPECT_NE(mended.err.find("/LOG/F5_: not UTF-8"), std::string::npos) << mended.err;
    EXPECT_EQ(drive_.read("LOG/F5_"), support::sjis(log));
    EXPECT_EQ(drive_.read("LOG/F3#"), support::sjis(log));
    EXPECT_EQ(hints_of({}, mapped()), "");
    EXPECT_NE(drive_.read("MENU.CFG").find(support::sjis("＜日本語のフォーラム＞")), std::string::npos);
}

TEST_F(Hints, LogsWithLinuxLineEnds) {
    const std::string utf8 = "GO FLF\n＜改行のフォーラム＞    FLF\n番号\n   1  雑談\n＞\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* hint;  // the paragraph's start, "" for none
    };
    const Case cases[] = {
        {"CR LF", support::sjis(utf8, true), ""},
        {"LF alone", support::sjis(utf8), "menugen: C:\\LOG\\FLF_ has Linux line ends: "},
        {"one bare LF among CR LF", support::sjis(utf8, true) + "\n", "menugen: C:\\LOG\\FLF_ has Linux line ends: "},
        {"UTF-8 with LF: its own hint converts the line ends too", utf8, "menugen: C:\\LOG\\FLF_ is UTF-8 text"},
    };
    drive_.write("TOOLS/MENUGEN.DAT", "@OUTFILE = C:\\MENU.CFG\n@LOGSTYLE = FLAT\n@FORUM = A,FLF\n");
    drive_.write("LOG/FLF#", support::sjis("番号\n   1  lib\n＞\n", true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive_.write("LOG/FLF_", c.bytes);
        const std::string hints = hints_of({}, mapped());
        EXPECT_EQ(hints.rfind(c.hint, 0), 0u) << hints;
        EXPECT_EQ(count_of(hints, "menugen: "), *c.hint ? 1u : 0u) << hints;
    }

    // One log alone: its path in the command. Each line lost its last
    // byte, so the room's name ends in half a character.
    drive_.write("LOG/FLF_", support::sjis(utf8));
    const std::string one = hints_of({}, mapped());
    EXPECT_EQ(one, "menugen: C:\\LOG\\FLF_ has Linux line ends: each line that ends in a bare line feed loses its "
                   "last byte,\n  which is read as the carriage return of CR LF.\n"
                   "  Give it CR LF line ends: LC_ALL=C sed -i 's/\\r*$/\\r/' '" +
                       drive_.root() + "/LOG/FLF_'\n");
    EXPECT_EQ(drive_.read("MENU.CFG").find(support::sjis("雑談")), std::string::npos);

    // Several in one folder: one command for them all, which mends them.
    drive_.write("LOG/FLF#", support::sjis("番号\n   1  lib\n＞\n"));
    const std::string several = hints_of({}, mapped());
    EXPECT_EQ(several, "menugen: 2 logs in C:\\LOG have Linux line ends (FLF_, FLF#):\n"
                       "  each line that ends in a bare line feed loses its last byte,\n"
                       "  which is read as the carriage return of CR LF.\n"
                       "  Give them CR LF line ends: cd '" +
                           drive_.root() + "/LOG' && LC_ALL=C sed -i 's/\\r*$/\\r/' 'FLF_' 'FLF#'\n");
    support::RunResult mended = run_line(line_from(several, "cd "), drive_.root());
    ASSERT_EQ(mended.code, 0) << mended.err;
    EXPECT_EQ(drive_.read("LOG/FLF_"), support::sjis(utf8, true));
    EXPECT_EQ(drive_.read("LOG/FLF#"), support::sjis("番号\n   1  lib\n＞\n", true));
    EXPECT_EQ(hints_of({}, mapped()), "");
    EXPECT_NE(drive_.read("MENU.CFG").find(support::sjis("雑談")), std::string::npos);
}

TEST_F(Hints, MissingLogsListedAfterTheRun) {
    drive_.write("TOOLS/MENUGEN.DAT",
                 "@OUTFILE = C:\\MENU.CFG\n@FORUM = A,F1\n@FORUM = B,F2\n@GROUPE = G,grp\n@MEMBER = 1,F3\n");
    write_logs("F2");
    drive_.write("LOG/F3_", support::sjis("GO F3\n＜題＞    F3\n番号\n＞\n", true));
    const std::string hints = hints_of({}, mapped());
    EXPECT_EQ(hints, "menugen: 3 logs could not be opened, so their forums got the stand-in listing of 20 rooms or "
                     "libraries:\n    C:\\LOG\\F1_\n    C:\\LOG\\F1#\n    C:\\LOG\\F3#\n" +
                         missing_logs_mend);
    // One of them: the same list of one.
    write_logs("F1");
    write_logs("F3");
    drive_.write("TOOLS/MENUGEN.DAT", "@OUTFILE = C:\\MENU.CFG\n@FORUM = A,F1\n@FORUM = B,F4\n");
    drive_.write("LOG/F4_", support::sjis("GO F4\n＜題＞    F4\n番号\n＞\n", true));
    EXPECT_EQ(hints_of({}, mapped()), "menugen: 1 log could not be opened, so its forum got the stand-in listing of "
                                      "20 rooms or libraries:\n    C:\\LOG\\F4#\n" +
                                          missing_logs_mend);
    // A rebuild of one forum lists its own.
    EXPECT_EQ(hints_of({"/FF4"}, mapped()), "menugen: 1 log could not be opened, so its forum got the stand-in "
                                            "listing of 20 rooms or libraries:\n    C:\\LOG\\F4#\n" +
                                            missing_logs_mend);
}

TEST_F(Hints, CompanionFileThatCannotBeOpened) {
    drive_.write("TOOLS/MENUGEN.DAT", "@OUTFILE = C:\\MENU.CFG\n@LOGSTYLE = FLAT\n@FORUM = A,F1\n");
    write_logs("F1");
    // A folder of the companion file's name is there and cannot be
    // opened: the run ends with exit code 1 and no message.
    drive_.write("LOG/F1~O/x", "");
    EXPECT_EQ(hints_of({}, mapped(), 1), "menugen: C:\\LOG\\F1~O is a folder, so it could not be opened as a file (" +
                                             drive_.root() + "/LOG/F1~O).\n");
    std::filesystem::remove_all(drive_.root() + "/LOG/F1~O");
    // A file the user may not read; root reads every file.
    drive_.write("LOG/F1~O", "x");
    if (geteuid() != 0) {
        std::filesystem::permissions(drive_.root() + "/LOG/F1~O", std::filesystem::perms::none);
        EXPECT_EQ(hints_of({}, mapped(), 1), "menugen: C:\\LOG\\F1~O is there but could not be opened: Permission "
                                                 "denied (" +
                                                 drive_.root() + "/LOG/F1~O).\n");
        std::filesystem::permissions(drive_.root() + "/LOG/F1~O", std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(hints_of({}, mapped()), "");
}

TEST_F(Hints, CurrentFolderOnNoDrive) {
    drive_.write("TOOLS/MENUGEN.DAT", "@OUTFILE = MENU.CFG\n");
    const std::string tools = drive_.root() + "/TOOLS";
    const std::map<std::string, std::string> none = {{"DOSDRIVE_C", support::unset}};
    auto run_in_tools = [&](const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
        support::RunResult plain = host_test::run(MENUGEN_BINARY, args, tools, env, false);
        support::RunResult shown = host_test::run(MENUGEN_BINARY, args, tools, env, true);
        EXPECT_EQ(shown.err.compare(0, plain.err.size(), plain.err), 0) << shown.err;
        EXPECT_EQ(plain.err.find("menugen: "), std::string::npos) << "no hint when redirected";
        EXPECT_EQ(shown.code, plain.code);
        return std::make_pair(plain, shown.err.substr(std::min(plain.err.size(), shown.err.size())));
    };
    // The installed program's keyword file, right here.
    auto [plain, hints] = run_in_tools({}, none);
    EXPECT_EQ(plain.code, 1);
    EXPECT_EQ(plain.err, "can't open menugen.DAT!!\r\n");
    EXPECT_EQ(hints, "\nmenugen: menugen.DAT is in the current folder " + tools +
                         ", but that folder lies on no DOS drive:\n"
                         "  a path without a drive letter is read on the current drive, and there is none.\n"
                         "  Map a drive to this folder or one above it, for example: export DOSDRIVE_C='" +
                         tools + "'\n");
    // A path that names no file here; the letter suggested is one that is
    // not mapped yet.
    auto [other, other_hints] = run_in_tools({"-dCFG\\MY.DAT"}, {{"DOSDRIVE_C", "/nonexistent"}});
    EXPECT_EQ(other.code, 1);
    EXPECT_EQ(other_hints, "\nmenugen: the current folder " + tools +
                               " lies on no DOS drive, so CFG\\MY.DAT could not be reached:\n"
                               "  a path without a drive letter is read on the current drive.\n"
                               "  Map a drive to this folder or one above it, for example: export DOSDRIVE_D='" +
                               tools + "'\n");

    // With the mapping the hint gives, the run goes through.
    const std::string line = line_from(hints, "export DOSDRIVE_C=");
    ASSERT_NE(line, "");
    support::RunResult mended = run_line(line + " && menugen", tools);
    EXPECT_EQ(mended.code, 0) << mended.err;
    EXPECT_TRUE(drive_.exists("TOOLS/MENU.CFG"));
}

TEST_F(Hints, GlobalLogKeywordsLeftEmpty) {
    drive_.write("LOGS/A.LOG", "a");
    // A program built in a folder of the checkout names the checkout's
    // keyword reference; one built elsewhere both places by name.
    const std::filesystem::path above = std::filesystem::canonical(MENUGEN_BINARY).parent_path().parent_path();
    const std::string reference = std::filesystem::exists(above / "docs/keywords.md")
                                      ? (above / "docs/keywords.md").string()
                                      : "menugen(1), or docs/keywords.md in the sources";
    struct Case {
        const char* keywords;
        const char* switch_;
        int code;
        const char* unset;     // "" for no hint
        const char* examples;  // the lines the hint shows
    };
    // An empty @GLOGDIRn lists the root folder of the current drive: no
    // keyword the run needs.
    const Case cases[] = {
        {"", "/GLOG0", 255, "@GLOGPTN0 @GLOGCFG0 @GLOGVIEW0",
         "    @GLOGPTN0 = *.LOG\n    @GLOGCFG0 = C:\\NAV\\GLOG0.CFG\n    @GLOGVIEW0 = PEEK\n"},
        {"@GLOGDIR1 = C:\\LOGS\n@GLOGPTN1 = *.LOG\n@GLOGVIEW1 = PEEK\n", "-glog1", 255, "@GLOGCFG1",
         "    @GLOGCFG1 = C:\\NAV\\GLOG1.CFG\n"},
        {"@GLOGDIR2 = C:\\LOGS\n@GLOGCFG2 = C:\\G.CFG\n", "/GLOG2", 0, "@GLOGPTN2 @GLOGVIEW2",
         "    @GLOGPTN2 = *.LOG\n    @GLOGVIEW2 = PEEK\n"},
        {"@GLOGDIR0 = C:\\LOGS\n@GLOGPTN0 = *.LOG\n@GLOGCFG0 = C:\\G.CFG\n@GLOGVIEW0 = PEEK\n", "/GLOG0", 0, "", ""},
        {"@GLOGPTN0 = *.LOG\n@GLOGCFG0 = C:\\G.CFG\n@GLOGVIEW0 = PEEK\n", "/GLOG0", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.switch_) + " with " + c.keywords);
        drive_.write("TOOLS/MENUGEN.DAT", c.keywords);
        const std::string hints = hints_of({c.switch_}, mapped(), c.code);
        if (*c.unset == '\0') {
            EXPECT_EQ(hints, "");
        } else {
            EXPECT_EQ(hints, std::string("menugen: this run needs keywords that the keyword file leaves empty: ") +
                                 c.unset + "\n  Set them in the keyword file, for example:\n" + c.examples +
                                 "  The keywords are described in " + reference + ".\n");
        }
    }

    // An installed program: its manual page lies beside it, under the
    // prefix, and it reads menugen.DAT in the current folder.
    support::Drive installed_under;
    const std::filesystem::path prefix = installed_under.root();
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::copy_file(MENUGEN_BINARY, prefix / "bin/menugen");
    installed_under.write("share/man/man1/menugen.1.gz", "");
    drive_.write("menugen.DAT", "");
    support::RunResult installed =
        host_test::run((prefix / "bin/menugen").string(), {"/GLOG0"}, drive_.root(), mapped(), true);
    EXPECT_EQ(installed.code, 255);
    EXPECT_NE(installed.err.find("  The keywords are described in menugen(1) (man menugen).\n"), std::string::npos)
        << installed.err;
}

// TMP holds a Linux folder in many a Linux session. An @TMPDIR or
// @SPLITCFG that takes it names no folder a DOS program reaches, and the
// hint names the keyword that mends it; a DOS folder gives none.
TEST_F(Hints, FolderSettingsThatAreNoDosPath) {
    write_logs("F1");
    const std::string flat = "@OUTFILE = C:\\MENU.CFG\n@FORUM = A,F1\n";
    const std::string split = flat + "@CFGSTYL = SPLIT\n";
    const std::string tmpdir_hint =
        "menugen: @TMPDIR is /tmp, a Linux path, not a DOS one (the keyword file leaves it empty, so it is TMP's "
        "value):\n  NAV's commands get it as @t, a folder that no DOS drive holds.\n"
        "  Set @TMPDIR in the keyword file to a folder on a DOS drive, for example: @TMPDIR = C:\\TMP\n";
    const std::string splitcfg_hint =
        "menugen: @SPLITCFG is /tmp\\, a Linux path, not a DOS one (the keyword file leaves it empty, so it is "
        "TMP's value):\n  the per-forum menu files are named /tmp\\FORUM.CFG, which no DOS drive holds.\n"
        "  Set @SPLITCFG in the keyword file to a folder on a DOS drive, for example: @SPLITCFG = C:\\NAV\\\n";
    auto with = [&](std::map<std::string, std::string> env) {
        env["DOSDRIVE_C"] = drive_.root();
        return env;
    };
    struct Case {
        const char* what;
        std::string keywords;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string hints;
    };
    const Case cases[] = {
        {"a full build", flat, {}, with({{"TMP", "/tmp"}}), tmpdir_hint},
        {"split mode", split, {}, with({{"TMP", "/tmp"}}), tmpdir_hint + splitcfg_hint},
        {"a rebuild", split, {"/FF1"}, with({{"TMP", "/tmp"}}), tmpdir_hint + splitcfg_hint},
        {"the test form", split, {"/FF1", "/G/tmp", "/LC:\\LOG"}, with({{"TMP", "/tmp"}}),
         tmpdir_hint + splitcfg_hint},
        {"TEMP without TMP", flat, {}, with({{"TEMP", "/tmp"}}),
         "menugen: @TMPDIR is /tmp, a Linux path, not a DOS one (the keyword file leaves it empty, so it is "
         "TEMP's value):\n  NAV's commands get it as @t, a folder that no DOS drive holds.\n"
         "  Set @TMPDIR in the keyword file to a folder on a DOS drive, for example: @TMPDIR = C:\\TMP\n"},
        {"the keyword file's own", flat + "@TMPDIR = /var/tmp\n", {}, with({}),
         "menugen: @TMPDIR is /var/tmp, a Linux path, not a DOS one (the keyword file sets it):\n"
         "  NAV's commands get it as @t, a folder that no DOS drive holds.\n"
         "  Set @TMPDIR in the keyword file to a folder on a DOS drive, for example: @TMPDIR = C:\\TMP\n"},
        {"keywords set, TMP aside", split + "@TMPDIR = C:\\LOG\n@SPLITCFG = C:\\LOG\n", {}, with({{"TMP", "/tmp"}}),
         ""},
        {"TMP a DOS folder", split, {}, with({{"TMP", "C:\\LOG"}}), ""},
        {"a global log run, which uses neither", "@GLOGPTN0 = *.LOG\n@GLOGCFG0 = C:\\G.CFG\n@GLOGVIEW0 = PEEK\n",
         {"/GLOG0"}, with({{"TMP", "/tmp"}}), ""},
        {"a per-forum folder that is not there", split + "@SPLITCFG = C:\\PERFORUM\n", {}, with({}),
         "menugen: @SPLITCFG is C:\\PERFORUM\\, which names no folder (" + drive_.root() +
             "/PERFORUM) (the keyword file sets it):\n"
             "  the per-forum menu files cannot be written there, and each rebuild prints its menu instead.\n"
             "  Make that folder, or set @SPLITCFG in the keyword file to one that exists, for example: "
             "@SPLITCFG = C:\\NAV\\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive_.write("TOOLS/MENUGEN.DAT", c.keywords);
        EXPECT_EQ(hints_of(c.args, c.env), c.hints);
    }
    // DOS reads /tmp as \tmp on the current drive: when the drive holds
    // that folder, the files are written there and nothing is said.
    drive_.write("TMP/x", "");
    drive_.write("TOOLS/MENUGEN.DAT", split);
    EXPECT_EQ(hints_of({"/FF1"}, with({{"TMP", "/tmp"}})), "");
    EXPECT_TRUE(drive_.exists("TMP/F1.CFG"));
}

TEST_F(Hints, NoneForTheOptionsOrTsrgate) {
    // Nothing is gathered outside a run, and TSRGATE opens no file.
    for (const char* option : {"--help", "--version"}) {
        support::RunResult r = host_test::run(menugen_, {option}, drive_.root(),
                                              {{"DOSDRIVE_C", support::unset}}, true);
        EXPECT_EQ(r.err, "") << option;
    }
    support::RunResult r = host_test::run(TSRGATE_BINARY, {"NOSUCHTHING"}, drive_.root(), {}, true);
    EXPECT_EQ(r.err.find("tsrgate: "), std::string::npos) << r.err;
}

TEST(Utf8Text, WhatCountsAsUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        bool cut_at_end;
        bool utf8;
    };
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
