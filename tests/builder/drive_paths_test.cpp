// Paths from the keyword file and the command line are DOS paths: they
// resolve on the mapped drives only, '/' separating as '\' does. The
// program's own location alone may lie outside the drives, and then its
// keyword file is the one of its name in the current folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/builder/builder_support.h"

namespace {

namespace fs = std::filesystem;
using support::Drive;

const std::map<std::string, std::string>& clean_env = support::clean_environment();

bool has_line(const std::string& file, const std::string& line) {
    for (const auto& l : support::lines_of(file))
        if (l == line) return true;
    return false;
}

// A host folder outside every drive, removed with the object.
class Outside {
public:
    Outside() : root_(support::make_temp_folder("menugen-outside")) {}
    ~Outside() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

struct OutfileCase {
    const char* outfile;  // the @OUTFILE value
    const char* cwd;      // the current folder, in the drive
    const char* lands;    // where the menu file must be, in the drive; "" for standard output
};

TEST(DrivePaths, TheMenuFileStaysOnTheDrive) {
    const OutfileCase cases[] = {
        {"/X.CFG", "", "X.CFG"},
        {"/X.CFG", "SUB", "X.CFG"},
        {"/NAV/MENU.CFG", "SUB", "NAV/MENU.CFG"},
        {"C:/NAV/MENU.CFG", "SUB", "NAV/MENU.CFG"},
        {"\\NAV\\MENU.CFG", "SUB", "NAV/MENU.CFG"},
        {"../NAV/MENU.CFG", "SUB", "NAV/MENU.CFG"},
        {"../../X.CFG", "SUB", ""},
        {"C:\\..\\X.CFG", "", ""},
    };
    const bool host_root_had_it = fs::exists("/X.CFG");
    for (const OutfileCase& c : cases) {
        SCOPED_TRACE(std::string(c.outfile) + " from C:\\" + c.cwd);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", std::string("@OUTFILE = ") + c.outfile + "\n@FORUM = A,FABC\n");
        d.write("SUB/.keep", "");
        d.write("NAV/.keep", "");
        auto r = support::run(d.install_menugen(), {}, d.root() + "/" + c.cwd, clean_env);
        EXPECT_EQ(r.code, 0) << r.err;
        // The end line names the path as the keyword file wrote it.
        EXPECT_NE(r.err.find(std::string("-> ") + c.outfile + " End!!"), std::string::npos) << r.err;
        if (*c.lands) {
            EXPECT_TRUE(d.exists(c.lands));
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_NE(r.out.find(":main"), std::string::npos);  // the menu went to standard output
        }
        EXPECT_FALSE(fs::exists(d.root() + "/SUB/NAV/MENU.CFG"));
        EXPECT_FALSE(fs::exists(fs::path(d.root()).parent_path() / "X.CFG"));
        if (!host_root_had_it) {
            EXPECT_FALSE(fs::exists("/X.CFG")) << "a file at the host's root";
            std::error_code ec;
            fs::remove("/X.CFG", ec);
        }
    }
}

TEST(DrivePaths, OutsideEveryDriveAPathWithoutADriveNamesNothing) {
    Drive d;
    Outside out;
    d.write("TOOLS/MENUGEN.DAT", "@OUTFILE = MENU.CFG\n@LOGDIR = LOG\n@FORUM = A,FABC\n");
    d.write("LOG/FABC_", "GO FABC\r\n");
    auto r = support::run(d.install_menugen(), {}, out.root(), clean_env);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(":main"), std::string::npos);  // standard output
    EXPECT_NE(r.err.find("LOG\\FABC_ "), std::string::npos);  // the log is missing
    EXPECT_FALSE(fs::exists(out.root() + "/MENU.CFG"));
    EXPECT_FALSE(d.exists("MENU.CFG"));
}

// An installed program: /usr/bin/menugen, say, outside every drive.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(out_.root() + "/bin");
        program_ = out_.root() + "/bin/menugen";
        fs::create_symlink(MENUGEN_BINARY, program_);
        d_.write("WORK/MENUGEN.DAT", "@OUTFILE = C:\\NAV\\WORK.CFG\n");
        d_.write("WORK/MY.DAT", "@OUTFILE = C:\\NAV\\MY.CFG\n");
        d_.write("CFG/MY.DAT", "@OUTFILE = C:\\NAV\\ROOTCFG.CFG\n");
        d_.write("NAV/.keep", "");
    }
    support::RunResult run(const std::vector<std::string>& args, const std::string& cwd) {
        return support::run(program_, args, cwd, clean_env);
    }
    Drive d_;
    Outside out_;
    std::string program_;
};

TEST_F(Installed, ReadsTheKeywordFileOfItsNameInTheCurrentFolder) {
    auto r = run({}, d_.root() + "/WORK");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string menu = d_.read("NAV/WORK.CFG");
    // NAV runs it again along PATH by its name.
    EXPECT_TRUE(has_line(menu, "@z\tmenugen"));
    EXPECT_TRUE(has_line(menu, "@g\tmenugen.DAT"));
}

struct SwitchCase {
    std::vector<std::string> args;
    const char* written;  // the menu file the keyword file read names
};

TEST_F(Installed, TheDSwitchNamesADosPath) {
    const SwitchCase cases[] = {
        {{"-dMY"}, "NAV/MY.CFG"},
        {{"/DMY.DAT"}, "NAV/MY.CFG"},
        {{"-d/CFG/MY.DAT"}, "NAV/ROOTCFG.CFG"},  // the root of the current drive
        {{"-dC:/CFG/MY"}, "NAV/ROOTCFG.CFG"},
        {{"-d..\\CFG\\MY.DAT"}, "NAV/ROOTCFG.CFG"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.args[0]);
        auto r = run(c.args, d_.root() + "/WORK");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(d_.exists(c.written));
        fs::remove(d_.root() + "/" + c.written);
    }
}

TEST_F(Installed, HostPathsAndFoldersOutsideTheDrivesAreNotRead) {
    // A host path is read as a DOS path on the current drive.
    const std::string host_file = d_.root() + "/CFG/MY.DAT";
    auto r = run({"-d" + host_file}, d_.root() + "/WORK");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "can't open " + host_file + "!!\r\n");
    // Outside every drive there is no current folder to read it from.
    fs::copy_file(d_.root() + "/WORK/MENUGEN.DAT", out_.root() + "/menugen.DAT");
    r = run({}, out_.root());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "can't open menugen.DAT!!\r\n");
    // A drive letter works from anywhere.
    r = run({"-dC:\\WORK\\MY"}, out_.root());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(d_.exists("NAV/MY.CFG"));
}

TEST(DrivePaths, TheDSwitchBesideAProgramInADrive) {
    // As DOS reads it: a name without a backslash goes after the program's
    // folder, C:\TOOLS\ + /CFG/MY.DAT, which is C:\TOOLS\CFG\MY.DAT.
    Drive d;
    d.write("TOOLS/CFG/MY.DAT", "@OUTFILE = C:\\NAV\\TOOLS.CFG\n");
    d.write("CFG/MY.DAT", "@OUTFILE = C:\\NAV\\ROOT.CFG\n");
    d.write("NAV/.keep", "");
    auto r = support::run(d.install_menugen(), {"-d/CFG/MY.DAT"}, d.root(), clean_env);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(d.exists("NAV/TOOLS.CFG"));
    EXPECT_FALSE(d.exists("NAV/ROOT.CFG"));
}

}  // namespace
