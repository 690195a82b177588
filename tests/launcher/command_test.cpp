// The command line built from TSRGATE's second and later arguments.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/command.h"

namespace {

// One row of the table: the arguments as the launcher would receive them, the text they must join
// to, and whether that text fits in 129 characters.
struct CommandCase {
    const char* name;
    std::vector<std::string> words;
    std::string expected;
    tsrgate::Fit fit;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// A blank follows each word, the last one included, and counts towards the 129. So 63 + 1 + 64 + 1
// = 129 still fits, while 129 letters leave no room for their blank. In the last row 100 + 1
// leaves 28 places, so 28 of the 40 letters are kept.
const CommandCase command_cases[] = {
    {"two_words", {"KITE", "CRAFT"}, "KITE CRAFT ", tsrgate::Fit::whole},
    {"one_quoted_argument", {"KITE CRAFT"}, "KITE CRAFT ", tsrgate::Fit::whole},
    {"three_words", {"A", "B", "C"}, "A B C ", tsrgate::Fit::whole},
    {"empty_argument", {""}, " ", tsrgate::Fit::whole},
    {"blanks_kept_as_given", {" X  Y "}, " X  Y  ", tsrgate::Fit::whole},
    {"exactly_129_characters", {std::string(128, 'a')}, std::string(128, 'a') + " ", tsrgate::Fit::whole},
    {"two_words_filling_129", {std::string(63, 'a'), std::string(64, 'b')},
     std::string(63, 'a') + " " + std::string(64, 'b') + " ", tsrgate::Fit::whole},
    {"blank_after_129th_character", {std::string(129, 'a')}, std::string(129, 'a'), tsrgate::Fit::too_long},
    {"word_past_the_room", {std::string(100, 'a'), std::string(40, 'b')},
     std::string(100, 'a') + " " + std::string(28, 'b'), tsrgate::Fit::too_long},
};

class CommandTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTable, Build) {
    const CommandCase& c = GetParam();
    // The parameter is const and would give only const char*, so the pointers go into this copy,
    // which must outlive the call.
    std::vector<std::string> words = c.words;
    std::vector<char*> pointers;
    for (std::string& w : words) pointers.push_back(w.data());
    tsrgate::CommandLine line;
    EXPECT_EQ(tsrgate::build_command_line(line, static_cast<int>(pointers.size()), pointers.data()), c.fit);
    EXPECT_EQ(std::string(line.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Command, CommandTable, ::testing::ValuesIn(command_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
