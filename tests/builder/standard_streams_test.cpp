// MENUGEN started with one of its standard streams closed: the files it
// writes hold the menu and nothing of its console, and NAV, started from
// the run, finds its three standard streams open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/builder/builder_support.h"

namespace {

using support::Drive;
using support::sjis;

// Split mode, so that one drive serves a full build (the main menu in
// C:\NAV\MENU.CFG) and the rebuild of one forum (C:\MENU\FXYZ.CFG). No
// log exists, so every slot prints the missing-log line on standard error
// while a menu file is open.
const char* const keywords =
    "@OUTFILE = C:\\NAV\\MENU.CFG\n@CFGSTYL = split\n@SPLITCFG = C:\\MENU\n@LOGDIR = C:\\LOG\n"
    "@FORUM = A,FABC\n@GROUPE = G,Group\n@MEMBER = B,FXYZ\n";

// NAV writes which of its descriptors 0, 1 and 2 are open, before it opens
// anything itself.
const char* const nav_script =
    "#!/bin/sh\nopen=\nfor f in 0 1 2; do [ -e /proc/$$/fd/$f ] && open=$open$f; done\n"
    "printf '%s\\n' \"$open\" >> \"$NAVLOG\"\n";

struct Closed {
    const char* name;
    const char* redirection;  // closes the stream for the exec'd program
};

const Closed closed_streams[] = {
    {"standard input", "0<&-"},
    {"standard output", "1>&-"},
    {"standard error", "2>&-"},
};

class StandardStreams : public ::testing::Test {
protected:
    void SetUp() override {
        d_.write("TOOLS/MENUGEN.DAT", keywords);
        d_.write("NAV/.keep", "");
        d_.write("MENU/.keep", "");
        d_.write("LOG/.keep", "");
        d_.write("BIN/NAV", nav_script);
        chmod((d_.root() + "/BIN/NAV").c_str(), 0755);
        menugen_ = d_.install_menugen();
        env_ = support::clean_environment();
        env_["PATH"] = d_.root() + "/BIN:/usr/bin:/bin";
        env_["NAVLOG"] = nav_log();
    }

    std::string nav_log() const { return d_.root() + "/navlog"; }

    // Runs MENUGEN with `args`, through the shell when `redirection` closes
    // one of its streams.
    support::RunResult menugen(const std::vector<std::string>& args, const char* redirection = nullptr) {
        if (redirection == nullptr) return support::run(menugen_, args, d_.root(), env_);
        std::vector<std::string> shell{"-c", std::string("exec \"$0\" \"$@\" ") + redirection, menugen_};
        shell.insert(shell.end(), args.begin(), args.end());
        return support::run("/bin/sh", shell, d_.root(), env_);
    }

    Drive d_;
    std::string menugen_;
    std::map<std::string, std::string> env_;
};

TEST_F(StandardStreams, ClosedAtStartTheFilesHoldOnlyTheMenu) {
    const std::string missing = sjis("がありません!!");
    // The same runs with every stream open give the files as they must be.
    ASSERT_EQ(menugen({"/X"}).code, 0);
    const std::string main_menu = d_.read("NAV/MENU.CFG");
    ASSERT_EQ(menugen({"/FFXYZ"}).code, 0);
    const std::string forum_menu = d_.read("MENU/FXYZ.CFG");
    ASSERT_EQ(forum_menu.substr(0, 9), ":FXYZ_M\r\n");
    ASSERT_EQ(main_menu.find(missing), std::string::npos);
    ASSERT_EQ(d_.read("navlog"), "012\n");

    for (const Closed& c : closed_streams) {
        SCOPED_TRACE(c.name);
        unlink(nav_log().c_str());
        unlink((d_.root() + "/NAV/MENU.CFG").c_str());
        unlink((d_.root() + "/MENU/FXYZ.CFG").c_str());

        support::RunResult full = menugen({"/X"}, c.redirection);
        EXPECT_EQ(full.code, 0);
        const std::string built = d_.read("NAV/MENU.CFG");
        EXPECT_EQ(built.find(missing), std::string::npos) << "a console line in the menu file";
        EXPECT_TRUE(built == main_menu) << "the menu file differs from the one made with every stream open";
        EXPECT_EQ(d_.read("navlog"), "012\n") << "NAV was started with a standard stream closed";

        support::RunResult forum = menugen({"/FFXYZ"}, c.redirection);
        EXPECT_EQ(forum.code, 0);
        const std::string rebuilt = d_.read("MENU/FXYZ.CFG");
        EXPECT_EQ(rebuilt.substr(0, 9), ":FXYZ_M\r\n") << "NAV's jump label is not the first line";
        EXPECT_TRUE(rebuilt == forum_menu) << "the menu file differs from the one made with every stream open";
    }
}

}  // namespace
