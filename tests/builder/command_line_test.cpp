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
        Options want;  // argument 0 is the program path of every case
    };
    const Case cases[] = {
        {{"C:\\TOOLS\\MENUGEN.EXE"}, {}},
        {{"M", "/X"}, {.launch = true}},
        {{"M", "-x"}, {.launch = true}},
        {{"M", "/XYZ"}, {.launch = true}},
        {{"M", "/X", "/GLOG0"}, {.global_log = GlobalLogSwitch::set0}},
        // The D switch counts as the first argument only.
        {{"M", "/DMY"}, {.keyword_file = "MY"}},
        {{"M", "-d"}, {.keyword_file = ""}},
        {{"M", "/X", "/DOTHER"}, {}},
        {{"M", "/D", "/GLOG2"}, {.keyword_file = "", .global_log = GlobalLogSwitch::set2}},
        // The F switch as the first argument; with /G and /L behind it as
        // the only three, the pick of a forum.
        {{"M", "/FABC"}, {.forum = "ABC"}},
        {{"M", "/fABC", "/gC:\\TMP", "-lC:\\LOG"}, {.forum = "ABC", .menu_dir = "C:\\TMP", .log_dir = "C:\\LOG"}},
        {{"M", "/F", "/G", "/L"}, {.forum = "", .menu_dir = "", .log_dir = ""}},
        {{"M", "/FABC", "/GC:\\TMP"}, {.forum = "ABC"}},
        {{"M", "/FABC", "/LX", "/GY"}, {.forum = "ABC"}},
        {{"M", "/FABC", "/GX", "/LY", "/Z"}, {.forum = "ABC"}},
        {{"M", "/X", "/FABC", "/GX", "/LY"}, {}},
        // A first argument without '/' or '-' is no switch.
        {{"M", "FABC"}, {}},
        {{"M", "X"}, {}},
        // The first global log switch in any position, in any case; only the
        // three whole names.
        {{"M", "x", "/gLoG1", "/glog0"}, {.global_log = GlobalLogSwitch::set1}},
        {{"M", "/FABC", "-GLOG2"}, {.forum = "ABC", .global_log = GlobalLogSwitch::set2}},
        {{"M", "/GLOG3"}, {}},
        {{"M", "/GLOG0X"}, {}},
        {{"M", "GLOG0"}, {}},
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
        EXPECT_EQ(shown(o.keyword_file), shown(c.want.keyword_file));
        EXPECT_EQ(shown(o.forum), shown(c.want.forum));
        EXPECT_EQ(shown(o.menu_dir), shown(c.want.menu_dir));
        EXPECT_EQ(shown(o.log_dir), shown(c.want.log_dir));
        EXPECT_EQ(o.global_log, c.want.global_log);
        EXPECT_EQ(o.launch, c.want.launch);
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
