// --help and --version as the one argument answer on standard output and do
// nothing else; beside any other argument, or spelt another way, they are
// what they are on DOS: an unknown switch to MENUGEN, a search string to
// TSRGATE.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/builder/builder_support.h"
#include "tests/platform/host/terminal.h"

namespace {

const std::string keywords = "@OUTFILE = C:\\MENU.CFG\n@FORUM = A,FABC\n";

// A memory image that cannot be opened: a search ends with exit code 3 and
// a message, so any run that searched shows it.
const std::map<std::string, std::string> no_memory = {{"TSRGATE_MEMORY", "/nonexistent/memory.bin"},
                                                      {"TSRGATE_LOL", "0080:0026"}};

class Options : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.write("TOOLS/MENUGEN.DAT", keywords);
        menugen_ = drive_.install_menugen();
    }

    support::RunResult menugen(const std::vector<std::string>& args) {
        return host_test::run(menugen_, args, drive_.root(), {{"DOSDRIVE_C", drive_.root()}}, false);
    }
    support::RunResult tsrgate(const std::vector<std::string>& args) {
        return host_test::run(TSRGATE_BINARY, args, drive_.root(), no_memory, false);
    }

    support::Drive drive_;
    std::string menugen_;
};

TEST_F(Options, AnsweredAndNothingElseDone) {
    struct Case {
        bool is_menugen;
        const char* option;
        const char* begins;  // what standard output begins with
    };
    const Case cases[] = {
        {true, "--help", "Usage: menugen "},
        {true, "--version", "menugen (navtools "},
        {false, "--help", "Usage: tsrgate "},
        {false, "--version", "tsrgate (navtools "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.is_menugen ? "menugen " : "tsrgate ") + c.option);
        support::RunResult r = c.is_menugen ? menugen({c.option}) : tsrgate({c.option});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind(c.begins, 0), 0u) << r.out;
        EXPECT_EQ(r.out.back(), '\n');
        EXPECT_EQ(r.out.find('\r'), std::string::npos) << "host text, Linux line ends";
        EXPECT_EQ(r.err, "");
        // No build was made, so no menu file was written.
        EXPECT_FALSE(drive_.exists("MENU.CFG"));
    }
}

// Every program of the package, the converter included, answers --version
// in the GNU form: its name, the package in parentheses and its version;
// the copyright; the licence. The package's version is the project's, and
// a program with a version of its own shows both.
TEST_F(Options, OneVersionStory) {
    std::ifstream licence(SOURCE_FOLDER "/LICENSE");
    std::string copyright;
    while (std::getline(licence, copyright) && copyright.rfind("Copyright ", 0) != 0) {
    }
    ASSERT_EQ(copyright.rfind("Copyright ", 0), 0u);
    struct Case {
        std::string program;
        std::string first_line;
    };
    const std::string package = PROJECT_VERSION;
    std::vector<Case> cases = {
        {MENUGEN_BINARY, "menugen (navtools " + package + ") 1.00"},
        {TSRGATE_BINARY, "tsrgate (navtools " + package + ") 0.10"},
        {BUILD_FOLDER "/menugen-sjis", "menugen-sjis (navtools) " + package},
        {BUILD_FOLDER "/menugen-init", "menugen-init (navtools) " + package},
    };
#ifdef MENUGEN_VIEW_BINARY
    cases.push_back({MENUGEN_VIEW_BINARY, "menugen-view (navtools) " + package});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        support::RunResult r = host_test::run(c.program, {"--version"}, drive_.root(), {}, false);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.first_line + "\n" + copyright + "\n" +
                             "License MIT <https://opensource.org/licenses/MIT>: free to change and share, with NO "
                             "WARRANTY.\n");
    }
}

TEST_F(Options, HelpSaysWhereAnInstalledMenugenFindsItsKeywordFile) {
    support::RunResult r = menugen({"--help"});
    std::string text = r.out;
    for (char& c : text)
        if (c == '\n') c = ' ';
    EXPECT_NE(text.find("An installed menugen (one outside every DOSDRIVE_X folder, found along PATH) is known by its "
                        "name alone, so it reads menugen.DAT, in any case, in the current folder, which must lie on a "
                        "mapped drive"),
              std::string::npos)
        << r.out;
}

TEST_F(Options, EveryOtherFormKeepsItsDosMeaning) {
    // MENUGEN: a full build, which writes the menu file and its banner.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help", "--version"}, {"--help", "x"}, {"--HELP"}, {"-help"}, {"--Version"}, {"--help "}}) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        drive_.write("MENU.CFG", "old");
        support::RunResult r = menugen(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("MENUGEN Ver 1.00\r\n", 0), 0u) << r.err;
        EXPECT_NE(drive_.read("MENU.CFG"), "old");
    }
    // TSRGATE: a search, which here fails on the memory image.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help", "x"}, {"--version", "--help"}, {"--HELP"}, {"-version"}}) {
        SCOPED_TRACE(args[0]);
        support::RunResult r = tsrgate(args);
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("TSRGATE: ", 0), 0u) << r.err;
    }
}

TEST_F(Options, VersionIsTheOneTheProgramShowsOnDos) {
    // The last word of the first line gives the version; the banner of a
    // full build and the usage text of TSRGATE must show the same.
    auto version_of = [](const support::RunResult& r, const std::string& name) {
        EXPECT_EQ(r.out.rfind(name + " ", 0), 0u) << r.out;
        const std::string first = r.out.substr(0, r.out.find('\n'));
        return first.substr(first.rfind(' ') + 1);
    };
    const std::string menugen_version = version_of(menugen({"--version"}), "menugen");
    const std::string tsrgate_version = version_of(tsrgate({"--version"}), "tsrgate");
    support::RunResult build = menugen({});
    EXPECT_EQ(build.err.rfind("MENUGEN Ver " + menugen_version + "\r\n", 0), 0u) << build.err;
    support::RunResult usage = tsrgate({});
    EXPECT_EQ(usage.err.rfind(" TSRGATE.EXE Ver " + tsrgate_version + "\r\n", 0), 0u) << usage.err;
}

TEST_F(Options, StandardOutputThatCannotTakeTheTextFails) {
    for (const char* program : {"menugen", "tsrgate"}) {
        for (const char* option : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(program) + " " + option);
            const std::string binary = std::string(program) == "menugen" ? menugen_ : TSRGATE_BINARY;
            const std::string line = "exec '" + binary + "' " + option + " >/dev/full";
            support::RunResult r = host_test::run("/bin/sh", {"-c", line}, drive_.root(), no_memory, false);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err, std::string(program) + ": cannot write to standard output: No space left on device\n");
        }
    }
}

}  // namespace
