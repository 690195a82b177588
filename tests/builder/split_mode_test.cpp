// Split mode as a user lives it: NAV's picks of a forum run MENUGEN with the
// forum, G and L switches; the per-forum menu file is written, stamped with
// the message log's date and time, and then left alone while it is up to date.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/builder/builder_support.h"

namespace {

using support::Drive;
using support::sjis;

const std::map<std::string, std::string>& env = support::clean_environment();

const char* const keywords =
    "@OUTFILE = C:\\MENU\\MAIN.CFG\n@CFGSTYL = split\n@SPLITCFG = C:\\MENU\n@LOGDIR = C:\\LOG\n"
    "@FORUM = A,FABC\n@GROUPE = G,Group\n@MEMBER = B,FXYZ\n";

time_t mtime(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return st.st_mtime;
}

void set_mtime(const std::string& path, time_t t) {
    struct timeval times[2] = {{t, 0}, {t, 0}};
    utimes(path.c_str(), times);
}

std::string message_log(const char* name) {
    return sjis(std::string("GO ") + name + "\n＜ＦＯＲＵＭ＞    " + name +
                    "\n番号　発言 (未読) 　最新　　会議室名\n   1 room\n＞\n",
                true);
}

// The keyword file and both logs of forum FABC.
void write_forum_drive(const Drive& d) {
    d.write("TOOLS/MENUGEN.DAT", keywords);
    d.write("LOG/FABC_", message_log("FABC"));
    d.write("LOG/FABC#", sjis("番号\n   1 lib\n＞\n", true));
    d.write("MENU/.keep", "");
}

TEST(SplitMode, ThreePicksAndAChangedLog) {
    Drive d;
    write_forum_drive(d);
    const std::string log = d.root() + "/LOG/FABC_";
    const std::string menu = d.root() + "/MENU/FABC.CFG";
    const time_t log_time = 1577872800;  // 2020-01-01 10:00:00, an even second
    set_mtime(log, log_time);
    const std::vector<std::string> pick = {"/FFABC", "/GC:\\MENU\\", "/LC:\\LOG"};
    const std::string program = d.install_menugen();

    // First pick: no per-forum file yet; it is written and keeps its own time.
    auto first = support::run(program, pick, d.root(), env);
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.err, "");  // no banner in a rebuild
    std::string text = d.read("MENU/FABC.CFG");
    EXPECT_EQ(text.substr(0, 9), ":FABC_M\r\n");
    EXPECT_NE(text.find(":FABC_R\r\n"), std::string::npos);
    EXPECT_NE(text.find(":FABC_L\r\n"), std::string::npos);
    EXPECT_NE(text.find("@u\tC:\\MENU\\FABC.CFG\r\n"), std::string::npos);
    EXPECT_EQ(text.find(":main"), std::string::npos);
    EXPECT_NE(mtime(menu), log_time);

    // Second pick: stale, rewritten, and stamped with the message log's time.
    auto second = support::run(program, pick, d.root(), env);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(mtime(menu), log_time);

    // Third pick: up to date. The run ends before the keyword file is read,
    // so even a missing keyword file goes unnoticed, and nothing is printed.
    d.write("MENU/FABC.CFG", "kept as it is");
    set_mtime(menu, log_time);
    unlink((d.root() + "/TOOLS/MENUGEN.DAT").c_str());
    auto third = support::run(program, pick, d.root(), env);
    EXPECT_EQ(third.code, 0);
    EXPECT_EQ(third.out, "");
    EXPECT_EQ(third.err, "");
    EXPECT_EQ(d.read("MENU/FABC.CFG"), "kept as it is");

    // KITE rewrites the message log: the next pick rebuilds and stamps.
    d.write("TOOLS/MENUGEN.DAT", keywords);
    set_mtime(log, log_time + 3600);
    auto fourth = support::run(program, pick, d.root(), env);
    EXPECT_EQ(fourth.code, 0);
    EXPECT_EQ(d.read("MENU/FABC.CFG").substr(0, 9), ":FABC_M\r\n");
    EXPECT_EQ(mtime(menu), log_time + 3600);

    // A change to the library log alone leaves the file up to date.
    set_mtime(d.root() + "/LOG/FABC#", log_time + 7200);
    d.write("MENU/FABC.CFG", "still current");
    set_mtime(menu, log_time + 3600);
    EXPECT_EQ(support::run(program, pick, d.root(), env).code, 0);
    EXPECT_EQ(d.read("MENU/FABC.CFG"), "still current");

    // Without a library log every test is undecided: rebuilt, never stamped.
    unlink((d.root() + "/LOG/FABC#").c_str());
    auto fifth = support::run(program, pick, d.root(), env);
    EXPECT_EQ(fifth.code, 0);
    EXPECT_EQ(d.read("MENU/FABC.CFG").substr(0, 9), ":FABC_M\r\n");
    EXPECT_NE(mtime(menu), log_time + 3600);
}

TEST(SplitMode, OneArgumentFormAndLookupIgnoringCase) {
    Drive d;
    d.write("TOOLS/MENUGEN.DAT", keywords);
    d.write("LOG/fxyz_", message_log("fxyz"));
    d.write("MENU/.keep", "");
    const time_t log_time = 1577872800;
    set_mtime(d.root() + "/LOG/fxyz_", log_time);
    // The member is configured as FXYZ; the typed name names the files.
    auto r = support::run(d.install_menugen(), {"/ffxyz"}, d.root(), env);
    EXPECT_EQ(r.code, 0);
    std::string text = d.read("MENU/fxyz.CFG");
    EXPECT_EQ(text.substr(0, 9), ":FXYZ_M\r\n");  // labels carry the configured name
    EXPECT_NE(text.find("@u\tC:\\MENU\\fxyz.CFG\r\n"), std::string::npos);
    EXPECT_NE(mtime(d.root() + "/MENU/fxyz.CFG"), log_time);  // never stamped

    // A forum the keyword file does not know: its menus carry the typed name
    // and the placeholder listings.
    auto unknown = support::run(d.install_menugen(), {"/FNONE"}, d.root(), env);
    EXPECT_EQ(unknown.code, 0);
    std::string none = d.read("MENU/NONE.CFG");
    EXPECT_EQ(none.substr(0, 9), ":NONE_M\r\n");
    EXPECT_NE(none.find(sjis("＜看板がありません＞")), std::string::npos);
}

// The commands that the main menu's split-mode entries carry, run as NAV
// would run them, make exactly the rebuild they name.
TEST(SplitMode, MainMenuChainRunsTheRebuild) {
    Drive d;
    write_forum_drive(d);
    ASSERT_EQ(support::run(d.install_menugen(), {}, d.root(), env).code, 0);
    std::string main_menu = d.read("MENU/MAIN.CFG");
    EXPECT_EQ(main_menu.find("\n:FABC_M\r\n"), std::string::npos);  // no sub-menus in split mode
    for (const char* name : {"FABC", "FXYZ"}) {
        size_t at = main_menu.find("\t&m;@z /F" + std::string(name));
        ASSERT_NE(at, std::string::npos) << name;
        std::string command = main_menu.substr(at + 1, main_menu.find("\r\n", at) - at - 1);
        EXPECT_EQ(command, std::string("&m;@z /F") + name + " /GC:\\MENU\\ /LC:\\LOG;&sC:\\MENU\\" + name +
                               ".CFG;:" + name + "_M");
        // Step 2 of the chain, with "@z" as the tool block gives it.
        std::string step = command.substr(3, command.find(";&s") - 3);
        std::istringstream words(step);
        std::string word;
        std::vector<std::string> args;
        words >> word;  // @z
        EXPECT_NE(main_menu.find("@z\tC:\\TOOLS\\MENUGEN\r\n"), std::string::npos);
        while (words >> word) args.push_back(word);
        auto r = support::run(d.root() + "/TOOLS/MENUGEN.EXE", args, d.root(), env);
        EXPECT_EQ(r.code, 0);
        std::string built = d.read(std::string("MENU/") + name + ".CFG");
        EXPECT_EQ(built.substr(0, 9), std::string(":") + name + "_M\r\n");
    }
}

}  // namespace
