// Runs of the menugen binary whose files fail them: menu files on a full
// disk (/dev/full behind a link), a keyword file that never ends, and a
// forum switch without a forum name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/builder/builder_support.h"

namespace {

namespace fs = std::filesystem;
using support::Drive;

std::map<std::string, std::string> env_with(std::map<std::string, std::string> extra) {
    auto env = support::clean_environment();
    for (auto& [k, v] : extra) env[k] = v;
    return env;
}

void link_to(const Drive& d, const std::string& relative, const std::string& target) {
    fs::create_directories((fs::path(d.root()) / relative).parent_path());
    fs::path link = fs::path(d.root()) / relative;
    fs::remove(link);
    fs::create_symlink(target, link);
}

const char* const one_forum_log =
    "GO FABC\r\n\x81\x83\x82\x60\x82\x61\x82\x62\x81\x84    FABC\r\n"
    "\x94\xd4\x8d\x86\r\n   1    0  room one\r\n\x81\x84\r\n";

struct FullDiskCase {
    const char* name;
    std::string keywords;
    std::vector<std::string> args;
    const char* full_file;  // drive-relative path linked to /dev/full
    const char* message;    // the whole of standard error's last line
};

// Every write to /dev/full fails with ENOSPC: a menu file there is cut to
// nothing, which the run must report rather than call done.
TEST(FullDisk, MenuFileThatCannotBeWrittenFailsTheRun) {
    const std::string forum = "@OUTFILE = C:\\NAV\\MENU.CFG\n@LOGDIR = C:\\LOG\n@FORUM = A,FABC\n";
    const FullDiskCase cases[] = {
        {"full build", forum, {}, "NAV/MENU.CFG", "can't write C:\\NAV\\MENU.CFG!!"},
        {"full build with the launch switch", forum, {"/X"}, "NAV/MENU.CFG", "can't write C:\\NAV\\MENU.CFG!!"},
        {"single-forum rebuild", forum + "@SPLITCFG = C:\\TMP\\\n", {"/FFABC"}, "TMP/FABC.CFG",
         "can't write C:\\TMP\\FABC.CFG!!"},
        {"rebuild after a stale up-to-date test", forum + "@SPLITCFG = C:\\TMP\\\n",
         {"/FFABC", "/GC:\\TMP", "/LC:\\LOG"}, "TMP/FABC.CFG", "can't write C:\\TMP\\FABC.CFG!!"},
        {"global log menu", "@GLOGCFG1 = C:\\NAV\\GLOG1.CFG\n@GLOGDIR1 = C:\\LOG\n@GLOGPTN1 = *.*\n", {"/GLOG1"},
         "NAV/GLOG1.CFG", "can't write C:\\NAV\\GLOG1.CFG!!"},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", c.keywords);
        d.write("LOG/FABC_", one_forum_log);
        d.write("LOG/FABC#", "");
        d.write("BIN/NAV", "#!/bin/sh\necho started >> \"$NAVLOG\"\n");
        chmod((d.root() + "/BIN/NAV").c_str(), 0755);
        link_to(d, c.full_file, "/dev/full");
        const std::string navlog = d.root() + "/nav.log";
        support::RunResult r = support::run(d.install_menugen(), c.args, d.root(),
                                            env_with({{"PATH", d.root() + "/BIN:/usr/bin:/bin"}, {"NAVLOG", navlog}}));
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.find("End!!"), std::string::npos) << r.err;
        ASSERT_GE(r.err.size(), 2u);
        std::string last = r.err.substr(0, r.err.size() - 2);
        last = last.substr(last.rfind('\n') + 1);
        EXPECT_EQ(last, c.message) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - 2), "\r\n");
        EXPECT_FALSE(fs::exists(navlog)) << "NAV was started on a menu cut short";
        EXPECT_EQ(r.out, "");
    }
}

// With no menu file the menu goes to standard output; when that is full
// too, nothing of the menu is anywhere and the run says so.
TEST(FullDisk, MenuOnStandardOutputThatCannotBeWritten) {
    Drive d;
    d.write("TOOLS/MENUGEN.DAT", "@LOGDIR = C:\\LOG\n");
    support::RunResult r = support::run(d.install_menugen(), {}, d.root(), support::clean_environment(), "/dev/full");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "MENUGEN Ver 1.00\r\ncan't write the menu to standard output!!\r\n");
}

// A disk with room gives the same runs their usual end.
TEST(FullDisk, SameRunsSucceedWithRoom) {
    Drive d;
    d.write("TOOLS/MENUGEN.DAT", "@OUTFILE = C:\\NAV\\MENU.CFG\n@LOGDIR = C:\\LOG\n@FORUM = A,FABC\n");
    d.write("LOG/FABC_", one_forum_log);
    d.write("LOG/FABC#", "");
    fs::create_directories(fs::path(d.root()) / "NAV");
    support::RunResult r = support::run(d.install_menugen(), {}, d.root(), support::clean_environment());
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("\r\n     -> C:\\NAV\\MENU.CFG End!!\r\n"), std::string::npos) << r.err;
    EXPECT_FALSE(d.read("NAV/MENU.CFG").empty());
}

// A keyword file that never ends (a link to /dev/zero reads NUL bytes
// forever) is refused once its line count passes what the 16-bit line
// number holds.
TEST(EndlessKeywordFile, RefusedAfterTheLastLineNumber) {
    Drive d;
    d.install_menugen();
    link_to(d, "TOOLS/MENUGEN.DAT", "/dev/zero");
    support::RunResult r = support::run(d.install_menugen(), {}, d.root(), support::clean_environment());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "C:\\TOOLS\\MENUGEN.DAT has more than 65535 lines!!\r\n");
    EXPECT_EQ(r.out, "");
}

// "/F" with nothing behind it names no forum and so no per-forum menu file:
// the rebuild's menu text goes to standard output, as when that file
// cannot be created, and no file named ".CFG" appears.
TEST(EmptyForumName, NoPerForumFileIsWritten) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/F"}, std::vector<std::string>{"-f", "/GC:\\TMP", "/LC:\\LOG"}}) {
        SCOPED_TRACE(args.size());
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", "@LOGDIR = C:\\LOG\n@SPLITCFG = C:\\TMP\\\n@FORUM = A,FABC\n");
        fs::create_directories(fs::path(d.root()) / "TMP");
        // Even a file that would pass for the empty name's is not taken as up to date.
        d.write("TMP/.CFG", "old");
        support::RunResult r = support::run(d.install_menugen(), args, d.root(), support::clean_environment());
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(d.read("TMP/.CFG"), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(d.root()) / "TMP"), fs::directory_iterator()), 1);
        EXPECT_EQ(r.out.rfind(":_M\r\n", 0), 0u) << r.out.substr(0, 40);
        EXPECT_EQ(r.err, "C:\\LOG\\_ \x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1!!        \r"
                         "C:\\LOG\\# \x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1!!        \r");
    }
}

}  // namespace
