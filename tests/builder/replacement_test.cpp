// How the menugen binary puts a new menu file in the old one's place on
// Linux: whatever lies under the names of the pair (a file of any mode, a
// link, dangling or not, a folder) neither stops the run nor reaches the
// menu file; an old file a run cut off on DOS left aside is put back
// before anything else; a name no DOS kernel creates writes nothing; a
// host name longer than 8.3 that is there is replaced as itself; and the
// menu file keeps the old one's permissions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/builder/builder_support.h"

namespace {

namespace fs = std::filesystem;
using support::Drive;

const char* const one_forum_log =
    "GO FABC\r\n\x81\x83\x82\x60\x82\x61\x82\x62\x81\x84    FABC\r\n"
    "\x94\xd4\x8d\x86\r\n   1    0  room one\r\n\x81\x84\r\n";

const std::string keywords =
    "@OUTFILE = C:\\NAV\\MENU.CFG\n@LOGDIR = C:\\LOG\n@FORUM = A,FABC\n"
    "@GLOGCFG0 = C:\\NAV\\GLOG0.CFG\n@GLOGDIR0 = C:\\LOG\n@GLOGPTN0 = *.*\n";

// The logs carry one time, which the global log menu shows, so that the
// menus of two drives laid out at different moments are the same.
void lay_out(const Drive& d, const std::string& keyword_file = keywords) {
    d.write("TOOLS/MENUGEN.DAT", keyword_file);
    d.write("LOG/FABC_", one_forum_log);
    d.write("LOG/FABC#", "");
    const struct timespec when[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const char* log : {"LOG/FABC_", "LOG/FABC#"}) utimensat(AT_FDCWD, (d.root() + "/" + log).c_str(), when, 0);
    fs::create_directories(fs::path(d.root()) / "NAV");
}

support::RunResult run(const Drive& d, const std::vector<std::string>& args = {}) {
    return support::run(d.install_menugen(), args, d.root(), support::clean_environment());
}

// The menu a run writes into a drive with nothing in its way.
std::string clean_menu(const std::vector<std::string>& args, const std::string& file) {
    Drive d;
    lay_out(d);
    support::RunResult r = run(d, args);
    EXPECT_EQ(r.code, 0) << r.err;
    return d.read(file);
}

// The entries of a folder, each with its kind.
std::map<std::string, char> entries_of(const fs::path& folder) {
    std::map<std::string, char> out;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        out[e.path().filename().string()] = e.is_symlink() ? 'l' : e.is_directory() ? 'd' : 'f';
    return out;
}

// The permissions a file this process makes in `folder` gets.
mode_t new_file_mode(const fs::path& folder) {
    const fs::path probe = folder / "probe";
    int fd = open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
    struct stat st;
    fstat(fd, &st);
    close(fd);
    unlink(probe.c_str());
    return st.st_mode & 0777;
}

std::string read_host(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Something under a name of the pair, for a full build and a global log
// menu alike; what a run must leave of it.
struct Leftover {
    const char* name;
    const char* fresh;  // what lies under the new file's name: "file", "read-only", "link", "dangling", "folder"
    const char* kept;   // what lies under the old file's name
};

TEST(Replacement, LeftoversUnderThePairNeitherStopTheRunNorReachTheMenuFile) {
    const Leftover cases[] = {
        {"a file left as the new one", "file", nullptr},
        {"a read-only file left as the new one", "read-only", nullptr},
        {"a link to a file outside every drive as the new one", "link", nullptr},
        {"a dangling link as the new one", "dangling", nullptr},
        {"a folder as the new one", "folder", nullptr},
        {"a file left as the old one", nullptr, "file"},
        {"a folder as the old one", nullptr, "folder"},
        {"a link as the old one", nullptr, "link"},
        {"both", "read-only", "folder"},
    };
    struct Run {
        std::vector<std::string> args;
        const char* file;
        const char* fresh;
        const char* kept;
    };
    const Run runs[] = {{{}, "MENU.CFG", "MENU.$CF", "MENU.~CF"}, {{"/GLOG0"}, "GLOG0.CFG", "GLOG0.$CF", "GLOG0.~CF"}};
    for (const Run& kind : runs) {
        const std::string want = clean_menu(kind.args, std::string("NAV/") + kind.file);
        for (const Leftover& c : cases) {
            SCOPED_TRACE(std::string(kind.file) + ": " + c.name);
            const fs::path outside = support::make_temp_folder("outside");
            std::ofstream(outside / "kept.txt", std::ios::binary) << "kept\r\n";
            {
                Drive d;
                lay_out(d);
                const fs::path nav = fs::path(d.root()) / "NAV";
                std::ofstream(nav / kind.file, std::ios::binary) << "the menu before\r\n";
                for (auto [what, name] : {std::pair{c.fresh, kind.fresh}, std::pair{c.kept, kind.kept}}) {
                    if (!what) continue;
                    const std::string kind_of = what;
                    const fs::path at = nav / name;
                    if (kind_of == "file" || kind_of == "read-only") {
                        std::ofstream(at, std::ios::binary) << "left behind by a run that was cut off\r\n";
                        if (kind_of == "read-only") chmod(at.c_str(), 0444);
                    } else if (kind_of == "link") {
                        fs::create_symlink(outside / "kept.txt", at);
                    } else if (kind_of == "dangling") {
                        fs::create_symlink(outside / "made.txt", at);
                    } else {
                        fs::create_directory(at);
                    }
                }
                struct stat before;
                ASSERT_EQ(stat((nav / kind.file).c_str(), &before), 0);
                support::RunResult r = run(d, kind.args);
                EXPECT_EQ(r.code, 0) << r.err;
                EXPECT_EQ(d.read(std::string("NAV/") + kind.file), want);
                struct stat st;
                ASSERT_EQ(lstat((nav / kind.file).c_str(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_mode & 0777, before.st_mode & 0777) << "the menu file took on another mode";
                // A folder stays where it was; no file is left under either
                // name.
                std::map<std::string, char> left = entries_of(nav);
                left.erase(kind.file);
                std::map<std::string, char> folders;
                for (auto [what, name] : {std::pair{c.fresh, kind.fresh}, std::pair{c.kept, kind.kept}})
                    if (what && std::string(what) == "folder") folders[name] = 'd';
                EXPECT_EQ(left, folders);
            }
            EXPECT_EQ(read_host(outside / "kept.txt"), "kept\r\n");
            EXPECT_FALSE(fs::exists(outside / "made.txt")) << "a file was made where a link pointed";
            fs::remove_all(outside);
        }
    }
}

// A disk that takes the first 128 bytes of a file and no more (see
// failure_test.cpp): every run of a menu fails on it with exit code 2.
bool no_room_left() {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit room{128, 128};
    return setrlimit(RLIMIT_FSIZE, &room) == 0;
}

// A run cut off on DOS between its renames leaves the old menu file aside
// beside the new one, and no menu file. The next run puts the old one back
// first, so that even when it fails, the menu file is the one before.
TEST(Replacement, AnOldFileLeftAsideIsPutBackFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* file;
        const char* fresh;
        const char* kept;
    };
    const Case cases[] = {
        {"full build", {}, "NAV/MENU.CFG", "NAV/MENU.$CF", "NAV/MENU.~CF"},
        {"rebuild", {"/FFABC", "/GC:\\TMP", "/LC:\\LOG"}, "TMP/FABC.CFG", "TMP/FABC.$CF", "TMP/FABC.~CF"},
        {"global log menu", {"/GLOG0"}, "NAV/GLOG0.CFG", "NAV/GLOG0.$CF", "NAV/GLOG0.~CF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d;
        lay_out(d, keywords + "@SPLITCFG = C:\\TMP\\\n");
        d.write(c.kept, "the menu before\r\n");
        d.write(c.fresh, "the new menu, whole or not\r\n");
        support::RunResult r =
            support::run(d.install_menugen(), c.args, d.root(), support::clean_environment(), "", -1, no_room_left);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(d.read(c.file), "the menu before\r\n");
        EXPECT_FALSE(d.exists(c.fresh));
        EXPECT_FALSE(d.exists(c.kept));
    }
}

// A folder under the old file's name while there is no menu file is no
// old menu file: it is not renamed, and the run writes the menu.
TEST(Replacement, AFolderUnderTheOldNameIsNotPutBack) {
    Drive d;
    lay_out(d);
    fs::create_directories(fs::path(d.root()) / "NAV" / "MENU.~CF");
    support::RunResult r = run(d);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(d.read("NAV/MENU.CFG"), clean_menu({}, "NAV/MENU.CFG"));
    EXPECT_TRUE(fs::is_directory(fs::path(d.root()) / "NAV" / "MENU.~CF"));
}

// The old menu file's permissions go over to the new one, as they would
// had the old file been emptied and written again; a new menu file gets
// what any new file gets.
TEST(Replacement, TheMenuFileKeepsItsPermissions) {
    for (mode_t mode : {0600, 0640, 0664, 0444}) {
        SCOPED_TRACE(mode);
        Drive d;
        lay_out(d);
        d.write("NAV/MENU.CFG", "the menu before\r\n");
        chmod((d.root() + "/NAV/MENU.CFG").c_str(), mode);
        support::RunResult r = run(d);
        EXPECT_EQ(r.code, 0) << r.err;
        struct stat st;
        ASSERT_EQ(stat((d.root() + "/NAV/MENU.CFG").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
        EXPECT_NE(d.read("NAV/MENU.CFG"), "the menu before\r\n");
    }
    Drive d;
    lay_out(d);
    EXPECT_EQ(run(d).code, 0);
    struct stat st;
    ASSERT_EQ(stat((d.root() + "/NAV/MENU.CFG").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, new_file_mode(fs::path(d.root()) / "NAV"));
}

// A menu file whose name no DOS kernel creates is not created, and nothing
// is written beside it either: the menu goes to standard output and the
// run ends with 0 (a global log menu so named ends the run with 255).
TEST(Replacement, ANameNoKernelCreatesWritesNothing) {
    const char* const names[] = {"MENU.EX.T", "MENU.TXT.", "MENU.CF?", "MENU*.CFG", "MENU..", "MENU.C+G",
                                 "MENU.CF\v",  "ME\rNU.CFG", "MENU|.CFG"};
    const std::string want = clean_menu({}, "NAV/MENU.CFG");
    for (const char* name : names) {
        SCOPED_TRACE(support::hex(name));
        Drive d;
        lay_out(d, std::string("@OUTFILE = C:\\NAV\\") + name + "\n@LOGDIR = C:\\LOG\n@FORUM = A,FABC\n" +
                       "@GLOGCFG0 = C:\\NAV\\" + name + "\n@GLOGDIR0 = C:\\LOG\n@GLOGPTN0 = *.*\n");
        support::RunResult full = run(d);
        EXPECT_EQ(full.code, 0) << full.err;
        EXPECT_NE(full.out.find("\r\n:main\r\n"), std::string::npos) << "no menu on standard output";
        EXPECT_NE(full.err.find(std::string("-> C:\\NAV\\") + name + " End!!"), std::string::npos) << full.err;
        support::RunResult glog = run(d, {"/GLOG0"});
        EXPECT_EQ(glog.code, 255) << glog.err;
        EXPECT_EQ(glog.out, "");
        EXPECT_EQ(glog.err, "");
        EXPECT_TRUE(entries_of(fs::path(d.root()) / "NAV").empty()) << "a file was made in C:\\NAV";
    }
}

// A host name longer than 8.3 that the folder holds as written is the
// file a DOS path of that name finds first (docs/host.md), and the one
// replaced; a file of the cut name beside it is left as it is. A name that
// is not there is made under the cut name, as DOS makes it.
TEST(Replacement, AHostNameHeldAsWrittenIsReplacedAsItself) {
    const std::string keyword_file = "@OUTFILE = C:\\OUT\\LONGNAME1.TXT\n@LOGDIR = C:\\LOG\n@FORUM = A,FABC\n";
    {
        Drive d;
        lay_out(d, keyword_file);
        d.write("OUT/LONGNAME1.TXT", "the menu before\r\n");
        EXPECT_EQ(run(d).code, 0);
        EXPECT_EQ(entries_of(fs::path(d.root()) / "OUT"), (std::map<std::string, char>{{"LONGNAME1.TXT", 'f'}}));
        EXPECT_EQ(d.read("OUT/LONGNAME1.TXT").substr(0, 9), ":FABC_M\r\n");
    }
    {
        Drive d;
        lay_out(d, keyword_file);
        d.write("OUT/LONGNAME1.TXT", "the menu before\r\n");
        d.write("OUT/LONGNAME.TXT", "another file\r\n");
        support::RunResult r = run(d);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(entries_of(fs::path(d.root()) / "OUT"),
                  (std::map<std::string, char>{{"LONGNAME.TXT", 'f'}, {"LONGNAME1.TXT", 'f'}}));
        EXPECT_EQ(d.read("OUT/LONGNAME1.TXT").substr(0, 9), ":FABC_M\r\n");
        EXPECT_EQ(d.read("OUT/LONGNAME.TXT"), "another file\r\n");
    }
    {
        Drive d;
        lay_out(d, keyword_file);
        fs::create_directories(fs::path(d.root()) / "OUT");
        EXPECT_EQ(run(d).code, 0);
        EXPECT_EQ(entries_of(fs::path(d.root()) / "OUT"), (std::map<std::string, char>{{"LONGNAME.TXT", 'f'}}));
    }
}

}  // namespace
