// MENUGEN's command line read into its options record: which switch counts
// in which position, and the names behind the switch letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/core/options.h"

namespace {

// A null field of the record shows as "-" here, so that it differs from an
// empty name.
std::string shown(const char* text) { return text ? "\"" + std::string(text) + "\"" : "-"; }

TEST(CommandLine, ReadIntoTheOptionsRecord) {
    struct Case {
        std::vector<const char*> argv;
        const char* keyword_file;
        const char* forum;
        const char* menu_dir;
        const char* log_dir;
        GlobalLogSwitch global_log;
        bool launch;
    };
    const GlobalLogSwitch none = GlobalLogSwitch::none;
    const Case cases[] = {
        {{"C:\\TOOLS\\MENUGEN.EXE"}, nullptr, nullptr, nullptr, nullptr, none, false},
        {{"M", "/X"}, nullptr, nullptr, nullptr, nullptr, none, true},
        {{"M", "-x"}, nullptr, nullptr, nullptr, nullptr, none, true},
        {{"M", "/X", "/GLOG0"}, nullptr, nullptr, nullptr, nullptr, GlobalLogSwitch::set0, false},
        {{"M", "/XYZ"}, nullptr, nullptr, nullptr, nullptr, none, true},
        // The D switch counts as the first argument only.
        {{"M", "/DMY"}, "MY", nullptr, nullptr, nullptr, none, false},
        {{"M", "-d"}, "", nullptr, nullptr, nullptr, none, false},
        {{"M", "/X", "/DOTHER"}, nullptr, nullptr, nullptr, nullptr, none, false},
        {{"M", "/D", "/GLOG2"}, "", nullptr, nullptr, nullptr, GlobalLogSwitch::set2, false},
        // The F switch as the first argument; with /G and /L behind it as
        // the only three, the pick of a forum.
        {{"M", "/FABC"}, nullptr, "ABC", nullptr, nullptr, none, false},
        {{"M", "/fABC", "/gC:\\TMP", "-lC:\\LOG"}, nullptr, "ABC", "C:\\TMP", "C:\\LOG", none, false},
        {{"M", "/F", "/G", "/L"}, nullptr, "", "", "", none, false},
        {{"M", "/FABC", "/GC:\\TMP"}, nullptr, "ABC", nullptr, nullptr, none, false},
        {{"M", "/FABC", "/LX", "/GY"}, nullptr, "ABC", nullptr, nullptr, none, false},
        {{"M", "/FABC", "/GX", "/LY", "/Z"}, nullptr, "ABC", nullptr, nullptr, none, false},
        {{"M", "/X", "/FABC", "/GX", "/LY"}, nullptr, nullptr, nullptr, nullptr, none, false},
        // A first argument without '/' or '-' is no switch.
        {{"M", "FABC"}, nullptr, nullptr, nullptr, nullptr, none, false},
        {{"M", "X"}, nullptr, nullptr, nullptr, nullptr, none, false},
        // The first global log switch in any position, in any case; only the
        // three whole names.
        {{"M", "x", "/gLoG1", "/glog0"}, nullptr, nullptr, nullptr, nullptr, GlobalLogSwitch::set1, false},
        {{"M", "/FABC", "-GLOG2"}, nullptr, "ABC", nullptr, nullptr, GlobalLogSwitch::set2, false},
        {{"M", "/GLOG3"}, nullptr, nullptr, nullptr, nullptr, none, false},
        {{"M", "/GLOG0X"}, nullptr, nullptr, nullptr, nullptr, none, false},
        {{"M", "GLOG0"}, nullptr, nullptr, nullptr, nullptr, none, false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* a : c.argv) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        std::vector<char*> argv;
        for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        Options o = parse_options(static_cast<int>(c.argv.size()), argv.data());
        EXPECT_EQ(shown(o.program_path), shown(c.argv[0]));
        EXPECT_EQ(shown(o.keyword_file), shown(c.keyword_file));
        EXPECT_EQ(shown(o.forum), shown(c.forum));
        EXPECT_EQ(shown(o.menu_dir), shown(c.menu_dir));
        EXPECT_EQ(shown(o.log_dir), shown(c.log_dir));
        EXPECT_EQ(o.global_log, c.global_log);
        EXPECT_EQ(o.launch, c.launch);
    }
}

TEST(CommandLine, NoArgumentZero) {
    char* argv[] = {nullptr};
    Options o = parse_options(0, argv);
    EXPECT_STREQ(o.program_path, "");
    EXPECT_EQ(o.forum, nullptr);
    EXPECT_EQ(o.global_log, GlobalLogSwitch::none);
    EXPECT_FALSE(o.launch);
}

}  // namespace
