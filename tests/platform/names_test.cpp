// 8.3 names and the FCB-style template, without any file.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host_names.h"

namespace {

using dos::host::dos_name_of;
using dos::host::pattern_template;
using dos::host::wildcard_matches;

// Checks on plain strings how host names become DOS names, how patterns become 11-place templates
// and how the two are matched. The first two run as parameterized tests, where each table entry is
// a test of its own; the matching is checked by direct calls. text_of copies a template from begin
// to end, so its blanks are kept and it can be compared with a literal. No state is shared, so the
// tests can run in any order.
std::string text_of(const dos::host::NameTemplate& t) { return std::string(t.begin(), t.end()); }

struct NameCase {
    const char* host;
    const char* shown;  // nullptr: not a valid 8.3 name, so not shown
};

// Must stay in the namespace of NameCase, where GoogleTest looks it up; otherwise the struct's raw
// pointer bytes would be printed.
void PrintTo(const NameCase& c, std::ostream* os) { *os << "host name of " << std::string_view(c.host).size() << " bytes"; }

class DosNameOf : public ::testing::TestWithParam<NameCase> {};

TEST_P(DosNameOf, ShowsValidNamesUpperCasedAndHidesTheRest) {
    const NameCase& c = GetParam();
    std::optional<std::string> shown = dos_name_of(c.host);
    // Null means that the name must be hidden, so it is handled before the comparison, which needs
    // a real string.
    if (c.shown == nullptr) {
        EXPECT_FALSE(shown.has_value()) << c.host << " shown as " << shown.value_or("");
    } else {
        // Stops this case when the optional is empty, before the next line reads its value.
        ASSERT_TRUE(shown.has_value()) << c.host;
        EXPECT_EQ(*shown, c.shown);
    }
}

// Names over 8.3 are hidden and not shortened: "ABCDEFGH.TXT" is shown, "ABCDEFGHI" is not.
INSTANTIATE_TEST_SUITE_P(
    Names, DosNameOf,
    ::testing::Values(NameCase{"FABC", "FABC"}, NameCase{"fabc_2", "FABC_2"}, NameCase{"x.log", "X.LOG"},
                      NameCase{"ABCDEFGH.TXT", "ABCDEFGH.TXT"}, NameCase{"FABC~O", "FABC~O"},
                      NameCase{"FABC$A", "FABC$A"}, NameCase{"A1B.X", "A1B.X"},
                      NameCase{"!#%&'()-.@^_", "!#%&'()-.@^_"}, NameCase{"!#%&'()-X", nullptr},
                      NameCase{"{}~`.!@", "{}~`.!@"},
                      NameCase{"FABCDEFGHIJ.TXT", nullptr}, NameCase{"ABCDEFGHI", nullptr},
                      NameCase{"longname.text", nullptr}, NameCase{".hidden", nullptr},
                      NameCase{"FABC ", nullptr}, NameCase{"A B", nullptr}, NameCase{"A.B.C", nullptr},
                      NameCase{"ABC.", nullptr}, NameCase{"", nullptr}, NameCase{".", nullptr},
                      NameCase{"..", nullptr}, NameCase{"A+B", nullptr}, NameCase{"A,B", nullptr},
                      NameCase{"A;B", nullptr}, NameCase{"A=B", nullptr}, NameCase{"A[B]", nullptr},
                      NameCase{"A|B", nullptr}, NameCase{"A\"B", nullptr}, NameCase{"A<B", nullptr},
                      NameCase{"A\tB", nullptr}, NameCase{"A\x7F", nullptr},
                      // Shift-JIS: "表" (95 5C) has a trail byte that looks like '\';
                      // its letters-looking trail bytes are not upper-cased.
                      NameCase{"\x95\x5C.txt", "\x95\x5C.TXT"}, NameCase{"\x83\x61", "\x83\x61"},
                      NameCase{"ABCDEFG\x95", nullptr},   // lead byte with no trail
                      NameCase{"ABCDEFG\x95\x5C", nullptr}  // nine bytes
                      ));

struct TemplateCase {
    const char* pattern;
    const char* expected;  // 11 characters
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << '"' << c.pattern << '"'; }

class PatternTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(PatternTemplate, FollowsTheFcbRule) {
    EXPECT_EQ(text_of(pattern_template(GetParam().pattern)), GetParam().expected) << GetParam().pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, PatternTemplate,
    ::testing::Values(TemplateCase{"FABC??.", "FABC??     "}, TemplateCase{"FABC??", "FABC??     "},
                      TemplateCase{"fabc??.", "FABC??     "}, TemplateCase{"FABC*", "FABC????   "},
                      TemplateCase{"FABC*.*", "FABC???????"}, TemplateCase{"F*C.*", "F??????????"},
                      TemplateCase{"*", "????????   "}, TemplateCase{"*.", "????????   "},
                      TemplateCase{"*.*", "???????????"}, TemplateCase{"ABCDEFGHIJ.TXT", "ABCDEFGHTXT"},
                      TemplateCase{"ABCDEFGH.TXTX", "ABCDEFGHTXT"}, TemplateCase{".LOG", "        LOG"},
                      TemplateCase{"*.L", "????????L  "}, TemplateCase{"*.?X?", "?????????X?"},
                      TemplateCase{"", "           "}, TemplateCase{"A*B*C.D*E", "A???????D??"}));

TEST(WildcardMatch, QuestionMarkAlsoMatchesThePadding) {
    EXPECT_TRUE(wildcard_matches("FABC??", "FABC"));
    EXPECT_TRUE(wildcard_matches("FABC??", "FABC_1"));
    EXPECT_FALSE(wildcard_matches("FABC??", "FABCDEF"));
    EXPECT_FALSE(wildcard_matches("FABC??", "FAB"));
    EXPECT_FALSE(wildcard_matches("FABC??", "FABC_1.TXT"));
    EXPECT_TRUE(wildcard_matches("*.*", "."));
    EXPECT_TRUE(wildcard_matches("*", ".."));
    EXPECT_FALSE(wildcard_matches("A?B.*", "ABC"));
}

}  // namespace
