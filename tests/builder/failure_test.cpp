// Runs of the menugen binary whose files fail them: menu files on a full
// disk (a file size limit of 0, or /dev/full behind a link), a keyword file
// that never ends, and forum switches that name no per-forum menu file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// In the child of a run: a disk that takes the first 128 bytes of a file
// and no more, room for the console messages (which go to files here) but
// not for any menu. A write past them fails with EFBIG, which the host
// backend reports as DOS reports a full disk, while creating, renaming and
// deleting go on as usual.
bool no_room_left() {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit room{128, 128};
    return setrlimit(RLIMIT_FSIZE, &room) == 0;
}

const char* const one_forum_log =
    "GO FABC\r\n\x81\x83\x82\x60\x82\x61\x82\x62\x81\x84    FABC\r\n"
    "\x94\xd4\x8d\x86\r\n   1    0  room one\r\n\x81\x84\r\n";

struct FullDiskCase {
    const char* name;
    std::string keywords;
    std::vector<std::string> args;
    const char* menu_file;  // drive-relative: the menu file the run replaces
    const char* message;    // the whole of standard error's last line
};

// No write reaches the disk: the new menu file is cut to nothing, which
// the run must report rather than call done, and the menu file before it
// stays as it was, with nothing left beside it.
TEST(FullDisk, MenuFileThatCannotBeWrittenFailsTheRun) {
    const std::string forum = "@OUTFILE = C:\\NAV\\MENU.CFG\n@LOGDIR = C:\\LOG\n@FORUM = A,FABC\n";
    const FullDiskCase cases[] = {
        {"full build", forum, {}, "NAV/MENU.CFG", "can't write C:\\NAV\\MENU.CFG!!"},
        {"full build with the launch switch", forum, {"/X"}, "NAV/MENU.CFG", "can't write C:\\NAV\\MENU.CFG!!"},
        {"single-forum rebuild", forum + "@SPLITCFG = C:\\TMP\\\n", {"/FFABC"}, "TMP/FABC.CFG", "can't write C:\\TMP\\FABC.CFG!!"},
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
        d.write(c.menu_file, "the last good menu\r\n");
        fs::last_write_time(fs::path(d.root()) / c.menu_file, fs::file_time_type::clock::now() - std::chrono::hours(48));
        const std::string navlog = d.root() + "/nav.log";
        support::RunResult r = support::run(d.install_menugen(), c.args, d.root(),
                                            env_with({{"PATH", d.root() + "/BIN:/usr/bin:/bin"}, {"NAVLOG", navlog}}),
                                            "", -1, no_room_left);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.find("End!!"), std::string::npos) << r.err;
        ASSERT_GE(r.err.size(), 2u);
        std::string last = r.err.substr(0, r.err.size() - 2);
        last = last.substr(last.rfind('\n') + 1);
        EXPECT_EQ(last, c.message) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - 2), "\r\n");
        EXPECT_FALSE(fs::exists(navlog)) << "NAV was started on a menu cut short";
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(d.read(c.menu_file), "the last good menu\r\n");
        const fs::path folder = (fs::path(d.root()) / c.menu_file).parent_path();
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "a file was left beside " << c.menu_file;
    }
}

// A menu file whose own name, as DOS reads it (eight and three characters,
// case ignored), is one of its pair is written in place: the new file
// would be the old one, or the old one would be deleted as one left behind
// before the new one took its name. The other name of the pair is never
// written, so a full disk behind it changes nothing.
TEST(FullDisk, MenuFileNamedLikeItsPairIsWrittenInPlace) {
    struct PairCase {
        const char* menu_file;  // in NAV
        const char* pair;       // the other name of its pair, linked to /dev/full
    };
    const PairCase cases[] = {
        {"MENU.$$$", "MENU.~$$"},
        {"MENU.~~~", "MENU.$~~"},
        {"menu.~~~", "menu.$~~"},
        {"MENU.$$$X", "MENU.$$$"},
        {"MENU.~~~X", "MENU.$~~"},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.menu_file);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT",
                std::string("@OUTFILE = C:\\NAV\\") + c.menu_file + "\n@LOGDIR = C:\\LOG\n@FORUM = A,FABC\n");
        d.write("LOG/FABC_", one_forum_log);
        d.write("LOG/FABC#", "");
        d.write(std::string("NAV/") + c.menu_file, "the last good menu\r\n");
        link_to(d, std::string("NAV/") + c.pair, "/dev/full");
        support::RunResult r = support::run(d.install_menugen(), {}, d.root(), support::clean_environment());
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(d.read(std::string("NAV/") + c.menu_file).rfind(":FABC_M\r\n", 0), 0u);
        EXPECT_TRUE(fs::is_symlink(fs::path(d.root()) / "NAV" / c.pair));
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(d.root()) / "NAV"), fs::directory_iterator()), 2);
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

// Every file below the drive's root with its bytes, for a check that a
// run touched none of them.
std::map<std::string, std::string> files_of(const Drive& d) {
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(d.root())) {
        // The program itself, a link, is no file of the drive's.
        const std::string relative = e.path().lexically_relative(d.root()).string();
        if (!e.is_symlink() && e.is_regular_file()) out[relative] = d.read(relative);
    }
    return out;
}

// A forum switch whose name is no plain file name (or none at all) names
// no per-forum menu file: the rebuild's menu text goes to standard output,
// as when that file cannot be created, whatever @SPLITCFG and the name
// would make together, and no file on the drive is made or changed. The
// three-argument form never finds such a name up to date.
TEST(PerForumFileName, OneThatLeavesItsFolderIsNoFile) {
    std::string climb = "/F";
    for (int i = 0; i < 36; ++i) climb += ".\\";
    climb += "..\\TOOLS\\MENUGEN.DAT";
    struct NameCase {
        const char* name;
        std::vector<std::string> args;
    };
    const NameCase cases[] = {
        {"empty", {"/F"}},
        {"empty, with the up-to-date test", {"-f", "/GC:\\TMP", "/LC:\\LOG"}},
        // 99 bytes with @SPLITCFG: cut there, the ".CFG" falls off and the
        // keyword file would be the menu file.
        {"climbing to the keyword file", {climb}},
        {"the main menu file", {"/F..\\NAV\\MENU"}},
        {"the main menu file, tested", {"/F..\\NAV\\MENU", "/GC:\\TMP", "/LC:\\LOG"}},
        {"a slash", {"/F../NAV/MENU"}},
        {"a drive", {"/FC:MENU"}},
        {"a wildcard", {"/FF*"}},
        // C:\TMP\, 95 bytes and .CFG: over the 99 bytes of the path.
        {"too long for the folder", {"/F" + std::string(95, 'L')}},
        {"too long for the folder, tested", {"/F" + std::string(95, 'L'), "/GC:\\TMP", "/LC:\\LOG"}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", "@LOGDIR = C:\\LOG\n@SPLITCFG = C:\\TMP\\\n@FORUM = A,FABC\n");
        d.write("NAV/MENU.CFG", "main menu\r\n");
        fs::create_directories(fs::path(d.root()) / "TMP");
        // Files that would pass for the per-forum file of an empty or a
        // climbing name, stamped like the logs, are not up to date either.
        d.write("TMP/.CFG", "old");
        d.write("LOG/_", "");
        d.write("LOG/#", "");
        const std::string long_name(95, 'L');
        d.write("TMP/" + long_name + ".CFG", "old");
        d.write("LOG/" + long_name + "_", "");
        d.write("LOG/" + long_name + "#", "");
        const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24);
        for (const std::string& f : std::vector<std::string>{"TMP/.CFG", "LOG/_", "TMP/" + long_name + ".CFG", "LOG/" + long_name + "_"})
            fs::last_write_time(fs::path(d.root()) / f, when);
        d.install_menugen();
        const std::map<std::string, std::string> before = files_of(d);
        support::RunResult r = support::run(d.install_menugen(), c.args, d.root(), support::clean_environment());
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(files_of(d), before);
        EXPECT_EQ(r.out.rfind(":", 0), 0u) << r.out.substr(0, 40);
        EXPECT_NE(r.out.find("_M\r\n@h\t"), std::string::npos) << "no menu on standard output";
    }
}

}  // namespace

namespace {

// Symbolic links inside a drive are followed, as DOSBox's mounts follow
// them: a folder linked from elsewhere is read as if it lay in the drive.
// A menu file is put in place by renaming, so a menu file that is a link,
// dangling or not, becomes a file of its own folder, and nothing is
// written where the link pointed.
TEST(SymbolicLinks, FollowedToReadAMenuFileLinkIsReplaced) {
    std::string outside_template = (fs::temp_directory_path() / "outside.XXXXXX").string();
    ASSERT_NE(mkdtemp(outside_template.data()), nullptr);
    const fs::path outside = outside_template;
    fs::create_directories(outside / "log");
    {
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", "@OUTFILE = C:\\NAV\\MENU.CFG\n@LOGDIR = C:\\LOG\n@FORUM = A,FABC\n"
                                     "@GLOGCFG0 = C:\\NAV\\GLOG0.CFG\n@GLOGDIR0 = C:\\LOG\n@GLOGPTN0 = *.*\n");
        std::ofstream((outside / "log" / "FABC_").string(), std::ios::binary) << one_forum_log;
        std::ofstream((outside / "kept.cfg").string(), std::ios::binary) << "kept\r\n";
        link_to(d, "LOG", (outside / "log").string());
        link_to(d, "NAV/MENU.CFG", (outside / "made-through-the-link").string());
        link_to(d, "NAV/GLOG0.CFG", (outside / "kept.cfg").string());

        support::RunResult full = support::run(d.install_menugen(), {}, d.root(), support::clean_environment());
        EXPECT_EQ(full.code, 0) << full.err;
        support::RunResult glog = support::run(d.install_menugen(), {"/GLOG0"}, d.root(), support::clean_environment());
        EXPECT_EQ(glog.code, 0) << glog.err;

        // The linked log folder was read: the forum's header is in the menu.
        EXPECT_NE(d.read("NAV/MENU.CFG").find("\x81\x83\x82\x60\x82\x61\x82\x62\x81\x84"), std::string::npos);
        EXPECT_NE(d.read("NAV/GLOG0.CFG").find("@v @gFABC_"), std::string::npos);
        for (const char* name : {"NAV/MENU.CFG", "NAV/GLOG0.CFG"})
            EXPECT_FALSE(fs::is_symlink(fs::path(d.root()) / name)) << name;
        EXPECT_FALSE(fs::exists(outside / "made-through-the-link"));
    }
    std::ifstream kept(outside / "kept.cfg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "kept\r\n");
    fs::remove_all(outside);
}

}  // namespace
