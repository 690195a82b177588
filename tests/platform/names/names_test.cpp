// DOS's name rules without any file: components and separators, how a
// component's dots are read, 8.3 names and the FCB-style template.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_paths.h"
#include "platform/names/dos_names.h"

namespace {

using dos::host::dos_name_of;
using dos::names::pattern_template;
using dos::names::wildcard_matches;

// Checks DOS name handling on plain strings, mostly by running tables of input and expected result
// through one function at a time. A path is first cut into components, and single components are
// then read, judged as new names or matched against the device names. Components that are too long
// are cut to 8.3, while host names that are too long are rejected, so the same text can have
// different answers in different tables. Templates are fixed fields of 11 bytes, which text_of
// copies by size and not up to a terminator. The tests share no state, so their order does not
// matter.
std::string text_of(const dos::names::NameTemplate& t) { return std::string(t.at, sizeof t.at); }


// The components of a path, each as written.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> out;
    // Each search starts where the last component ended, on the separator itself, so
    // next_component has to skip separators before it takes bytes. For "C:\LOG\FABC_" the spans
    // are 0 to 2, 3 to 6 and 7 to 12. An empty span is the only end of the loop, which is why a
    // run of separators must not give one.
    for (dos::names::Span s = dos::names::next_component(path, 0); !s.empty();
         s = dos::names::next_component(path, s.end))
        out.emplace_back(path.substr(s.begin, s.end - s.begin));
    return out;
}

struct SplitCase {
    const char* path;
    std::vector<std::string> components;
    // Byte offset of the last name: past the last separator, or past the drive's colon when there
    // is none. It equals the path's length when no name follows, as 3 for "C:\". In "C:NAME" it is
    // 2 although the component list keeps "C:NAME" in one piece, because a colon does not separate
    // components.
    size_t name_start;
    // A drive alone, "C:", does not count as ending with a separator.
    bool ends_with_separator;
};

// The last byte alone cannot settle these cases: 95 5C ends in a character and gives false, 95 5C
// 5C ends in a separator and gives true. The path has to be walked from its start, two bytes at a
// time after a lead byte.
TEST(PathSplit, KeepsDoubleByteCharactersWhole) {
    // 95 5C is one character whose trail byte looks like '\'.
    const SplitCase cases[] = {
        {"C:\\LOG\\FABC_", {"C:", "LOG", "FABC_"}, 7, false},
        {"C:\\\x95\\\\A.TXT", {"C:", "\x95\\", "A.TXT"}, 6, false},
        {"\x95\\", {"\x95\\"}, 0, false},
        {"\x95\\\\", {"\x95\\"}, 3, true},
        {"A/B\\\\C", {"A", "B", "C"}, 5, false},
        {"C:", {"C:"}, 2, false},
        {"C:\\", {"C:"}, 3, true},
        {"C:NAME", {"C:NAME"}, 2, false},
        {"\\", {}, 1, true},
        {"", {}, 0, false},
        {"ABC\x95", {"ABC\x95"}, 0, false},  // a lead byte at the end stands alone
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(components(c.path), c.components) << c.path;
        EXPECT_EQ(dos::names::name_start(c.path), c.name_start) << c.path;
        EXPECT_EQ(dos::names::ends_with_separator(c.path), c.ends_with_separator) << c.path;
    }
}

// A trailing dot is dropped only when it is the component's sole dot: "NAME." reads as NAME, but
// "A.B." and "NAME.." are invalid. Too long a part is no error; "LONGERNAME.TEXT" becomes
// LONGERNA.TEX. Dots are judged before that cut, so "LONGERNAME.TEXT." is still invalid.
TEST(ReadComponent, DropsOneTrailingDotCutsToEightThreeAndRefusesTheRest) {
    using dos::names::Form;
    struct Case {
        const char* part;
        Form form;
        // Counts the bytes before the cut but without a dropped dot. "ABCDEFGHI." has 10 bytes,
        // its size is 9 and its cut name has 8.
        size_t size;      // the bytes as written that make the name
        const char* cut;  // the name as DOS reads it
    };
    const Case cases[] = {
        {"NAME", Form::name, 4, "NAME"},         {"NAME.", Form::name, 4, "NAME"},
        {"NAME.TXT", Form::name, 8, "NAME.TXT"}, {"NAME..", Form::invalid, 0, ""},
        {"NAME...", Form::invalid, 0, ""},       {".NAME", Form::invalid, 0, ""},
        {"NAME.EX.T", Form::invalid, 0, ""},     {"A.B.", Form::invalid, 0, ""},
        {"...", Form::invalid, 0, ""},           {".", Form::current, 1, "."},
        {"..", Form::parent, 2, ".."},           {"*.*", Form::name, 3, "*.*"},
        {"*..", Form::invalid, 0, ""},           {"\x95\\.", Form::name, 2, "\x95\\"},
        {"", Form::name, 0, ""},
        // Exactly 8.3, and one over in either part: cut as DOS cuts it.
        {"ABCDEFGH.TXT", Form::name, 12, "ABCDEFGH.TXT"}, {"ABCDEFGHI", Form::name, 9, "ABCDEFGH"},
        {"ABCDEFGHI.", Form::name, 9, "ABCDEFGH"},        {"ABC.TXTX", Form::name, 8, "ABC.TXT"},
        {"LONGERNAME.TEXT", Form::name, 15, "LONGERNA.TEX"}, {"LONGERNAME.TEXT.", Form::invalid, 0, ""},
        // A double-byte character is kept whole or dropped whole; a lead
        // byte that ends the component stands alone.
        {"ABCDEF\x95\x5C", Form::name, 8, "ABCDEF\x95\x5C"},
        {"ABCDEFG\x95\x5C", Form::name, 9, "ABCDEFG"},
        {"ABCDEFG\x95\x5C.TXT", Form::name, 13, "ABCDEFG.TXT"},
        {"A.BC\x95\x5C", Form::name, 6, "A.BC"},
        {"A.B\x95\x5C", Form::name, 5, "A.B\x95\x5C"},
        {"A.\x95\x5CX", Form::name, 5, "A.\x95\x5CX"},
        {"ABCDEFG\x95", Form::name, 8, "ABCDEFG\x95"},
        {"ABCDEFGH\x95", Form::name, 9, "ABCDEFGH"},
    };
    for (const Case& c : cases) {
        const dos::names::Component read = dos::names::read_component(c.part);
        EXPECT_EQ(read.form, c.form) << c.part;
        // For an invalid form only the form is compared, so the 0 and "" in those rows promise
        // nothing about size and cut.
        if (read.form != Form::invalid) {
            EXPECT_EQ(read.size, c.size) << c.part;
            EXPECT_EQ(std::string(read.cut, read.cut_size), c.cut) << c.part;
        }
    }
}

// Characters are judged on the name after its cut to 8.3, wildcards on the whole text. In
// "MENU.CF\v" the control character is the third extension byte and refuses the name; in
// "MENU.CFG\v" it is the fourth and falls away. "MENU.CFG*" is a wildcard all the same. The empty
// component, "." and ".." are refused here although read_component gives each of them a valid
// form.
TEST(CheckNewName, TakesWhatADosKernelCreates) {
    using dos::names::NewName;
    struct Case {
        const char* part;
        NewName answer;
    };
    // Creating is more lenient than showing: a blank inside the name and the byte 7F are accepted
    // here, while dos_name_of hides host names that hold them.
    const Case cases[] = {
        {"MENU.CFG", NewName::accepted},
        {"MENU", NewName::accepted},
        {"MENU.", NewName::accepted},
        {"A B.TXT", NewName::accepted},
        {"MENU.TXT ", NewName::accepted},
        {"LONGNAME1.TXT", NewName::accepted},  // cut to LONGNAME.TXT
        {"\x95\x5C.TXT", NewName::accepted},    // a trail byte 5Ch
        {"A\x81\x7C.TXT", NewName::accepted},   // a trail byte '|'
        {"\x7F.TXT", NewName::accepted},
        // Past the cut, nothing but a wildcard counts.
        {"MENU.CFG\r", NewName::accepted},
        {"MENU.CFG\v", NewName::accepted},
        {"LONGNAME+.TXT", NewName::accepted},
        {"MENU.CF?", NewName::wildcard},
        {"MENU.CFG*", NewName::wildcard},
        {"*.CFG", NewName::wildcard},
        {"MENU.CF\v", NewName::refused},
        {"MENU\r.CFG", NewName::refused},
        {"A\tB.TXT", NewName::refused},
        {"A+B.TXT", NewName::refused},
        {"A|B", NewName::refused},
        {"A\"B", NewName::refused},
        {"A:B", NewName::refused},
        {"A,B", NewName::refused},
        {"A;B", NewName::refused},
        {"A=B", NewName::refused},
        {"A<B", NewName::refused},
        {"A>B", NewName::refused},
        {"A[B", NewName::refused},
        {"A]B", NewName::refused},
        {"MENU.EX.T", NewName::refused},
        {"MENU.TXT.", NewName::refused},
        {"MENU..", NewName::refused},
        {".MENU", NewName::refused},
        {"", NewName::refused},
        {".", NewName::refused},
        {"..", NewName::refused},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::names::check_new_name(c.part), c.answer) << c.part;
}

struct NameCase {
    const char* host;
    const char* shown;  // nullptr: not a valid 8.3 name, so not shown
};

// GoogleTest finds this overload by the parameter's namespace, so it must stay beside NameCase.
// Without it the raw bytes of the struct would be printed, which are pointers that can change from
// run to run. Printing the length keeps Shift-JIS bytes out of the parameter's description.
void PrintTo(const NameCase& c, std::ostream* os) { *os << "host name of " << std::string_view(c.host).size() << " bytes"; }

// Holds no state; it only ties the cases below to the TEST_P body, so that each case runs and
// fails as a test of its own.
class DosNameOf : public ::testing::TestWithParam<NameCase> {};

TEST_P(DosNameOf, ShowsValidNamesUpperCasedAndHidesTheRest) {
    const NameCase& c = GetParam();
    std::optional<std::string> shown = dos_name_of(c.host);
    // The null case has to be told apart first, since a null pointer cannot be compared as a
    // string.
    if (c.shown == nullptr) {
        EXPECT_FALSE(shown.has_value()) << c.host << " shown as " << shown.value_or("");
    } else {
        // A fatal check, because the next line reads the optional's value, which must not happen
        // when it is empty.
        ASSERT_TRUE(shown.has_value()) << c.host;
        EXPECT_EQ(*shown, c.shown);
    }
}

// Nothing is cut or mended here. "!#%&'()-.@^_" fills exactly 8 and 3 places and is shown, while
// "!#%&'()-X" has 9 bytes without a dot and is hidden. "ABC." is hidden too, although
// read_component would drop such a dot.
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

// The one-pass read of a host name the search makes (dos_name_of is made
// from it, so the table above holds for it too): the FCB positions, the
// shown name in its room and where the dot is.
TEST(ReadHostName, GivesTheFcbPositionsTheShownNameAndTheDot) {
    struct Case {
        const char* host;
        const char* fcb;  // nullptr: no valid name
        // Bytes before the dot, or the whole size when there is no dot. A double-byte character
        // counts as two, so 95 5C followed by ".txt" gives 2.
        size_t base;
    };
    // The longest valid name has 8 + 1 + 3 = 12 bytes, so a 13th byte already decides against it.
    // A lead byte needs a real trail byte: 3F and 7F lie outside the Shift-JIS trail range and
    // make the name invalid. Lower case letters are raised, but the 61 in 83 61 is a trail byte
    // and stays.
    const Case cases[] = {
        {"F", "F          ", 1},           {"fabc_2", "FABC_2     ", 6},    {"x.log", "X       LOG", 1},
        {"ABCDEFGH.TXT", "ABCDEFGHTXT", 8}, {"A.B", "A       B  ", 1},     {"qrstuvwx.tx", "QRSTUVWXTX ", 8},
        {"\x95\x5C.txt", "\x95\x5C      TXT", 2}, {"a\x83\x61", "A\x83\x61        ", 3},
        {"CLOCK$", "CLOCK$     ", 6},          {"nul.txt", "NUL     TXT", 3},  // devices are read like any name
        {"ABCDEFGHI", nullptr, 0},          {"A.TEXT", nullptr, 0},            {"A.B.C", nullptr, 0},
        {"ABC.", nullptr, 0},               {".hidden", nullptr, 0},           {"", nullptr, 0},
        {"A B", nullptr, 0},                {"ABCDEFG\x95\x5C", nullptr, 0},  {"AB\x95", nullptr, 0},
        {"AB\x95.X", nullptr, 0},           {"A.\x95\x3F", nullptr, 0},        {"A.\x95\x7F", nullptr, 0},
        // Each part at its limit and one byte past it, double-byte
        // characters among them; and a long name, read no further than
        // the 13th byte.
        {"A.B\x95\x5C", "A       B\x95\x5C", 1}, {"A.BC\x95\x5C", nullptr, 0}, {"ABCDEFGH.TXTX", nullptr, 0},
        {"\x95\x5C\x95\x5C\x95\x5C\x95\x5C", "\x95\x5C\x95\x5C\x95\x5C\x95\x5C   ", 8},
        {"\x95\x5C\x95\x5C\x95\x5C\x95\x5C.A", "\x95\x5C\x95\x5C\x95\x5C\x95\x5C" "A  ", 8},
        {"ABCDEFG\x95\x5C.A", nullptr, 0},  {"ABCDEFGHI.A", nullptr, 0},     {"ABCDEFGH.A.B", nullptr, 0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", nullptr, 0},
    };
    for (const Case& c : cases) {
        dos::names::HostName read;
        const size_t size = dos::names::read_host_name(c.host, read);
        if (c.fcb == nullptr) {
            // Size 0 is the answer for no valid name, the empty name included. The other fields
            // are not looked at then.
            EXPECT_EQ(size, 0u) << c.host;
            continue;
        }
        // Fatal, since the checks below build strings from this size; one above 16 would make 16 -
        // size wrap round to a huge length.
        ASSERT_EQ(size, std::string_view(c.host).size()) << c.host;
        EXPECT_EQ(read.size, size) << c.host;
        EXPECT_EQ(read.base, c.base) << c.host;
        EXPECT_EQ(text_of(read.fcb), c.fcb) << c.host;
        // The first size bytes are compared with themselves, so what this line proves is that the
        // rest of the 16 are zero. For "F" those are bytes 1 to 15.
        EXPECT_EQ(std::string(read.shown, 16), std::string(read.shown, size) + std::string(16 - size, '\0')) << c.host;
    }
}

// Every device under every spelling DOS reads as its name, and the names
// beside them that are none: the same length and first letter, or the
// same letters and another length.
TEST(DeviceNamed, EveryDeviceAndTheNamesBesideThem) {
    using dos::names::Device;
    struct Case {
        const char* component;
        Device device;
    };
    // The extension plays no part, so "nul.cfg" is still the null device. Numbers run from 1 to 4
    // for COM and from 1 to 3 for LPT; without a number, or with a second digit, the name is no
    // device.
    const Case cases[] = {
        {"NUL", Device::null},        {"nul.cfg", Device::null},      {"Con", Device::console},
        {"CON.TXT", Device::console}, {"aux", Device::serial},        {"COM1", Device::serial},
        {"com4.x", Device::serial},   {"PRN", Device::printer},       {"LPT1", Device::printer},
        {"lpt3", Device::printer},    {"CLOCK$", Device::clock},      {"clock$.txt", Device::clock},
        {"NUX", Device::none},        {"NULL", Device::none},         {"NU", Device::none},
        {"COM5", Device::none},       {"COM0", Device::none},         {"COMA", Device::none},
        {"COM", Device::none},        {"COM10", Device::none},        {"CON1", Device::none},
        {"LPT4", Device::none},       {"LPT0", Device::none},         {"LPT", Device::none},
        {"CLOCKS", Device::none},     {"CLOCK", Device::none},        {"CLOCK$$", Device::none},
        {"AUXX", Device::none},       {"PRNT", Device::none},         {"PR", Device::none},
        {"FABC_1", Device::none},     {"A", Device::none},            {"ABCDEFGH", Device::none},
        {".", Device::none},          {"..", Device::none},           {"", Device::none},
        {"\x83" "ON", Device::none},  {"CO\x83", Device::none},
        // Every name of each length, the last of each too.
        {"prn.cfg", Device::printer}, {"Com2", Device::serial},       {"COM3.", Device::serial},
        {"COM4", Device::serial},     {"lpt2.txt", Device::printer},  {"LPT3", Device::printer},
        {"AUX.", Device::serial},     {"PRN1", Device::none},         {"LPT3$", Device::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::names::device_named(c.component), c.device) << c.component;
        dos::names::HostName read;
        // The overload that takes a name already read must agree with the one that takes text. It
        // is asked only where the read succeeds: "COM3." and "AUX." are devices as components, but
        // their trailing dot makes them invalid host names.
        if (dos::names::read_host_name(c.component, read) != 0) {
            EXPECT_EQ(dos::names::device_named(read), c.device) << c.component;
        }
    }
}

struct TemplateCase {
    const char* pattern;
    // Eight places for the name and three for the extension, without the dot and filled up with
    // blanks.
    const char* expected;  // 11 characters
};

// The quotes make an empty pattern visible in the parameter's description.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << '"' << c.pattern << '"'; }

class PatternTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(PatternTemplate, FollowsTheFcbRule) {
    EXPECT_EQ(text_of(pattern_template(GetParam().pattern)), GetParam().expected) << GetParam().pattern;
}

// A '*' fills the rest of its own part with '?' and whatever follows it in that part is lost, so
// "A*B*C.D*E" gives A and seven '?', then D and two. It never reaches across the dot: "*" leaves
// the extension blank, and only "*.*" fills all 11 places.
INSTANTIATE_TEST_SUITE_P(
    Templates, PatternTemplate,
    ::testing::Values(TemplateCase{"FABC??.", "FABC??     "}, TemplateCase{"FABC??", "FABC??     "},
                      TemplateCase{"fabc??.", "FABC??     "}, TemplateCase{"FABC*", "FABC????   "},
                      TemplateCase{"FABC*.*", "FABC???????"}, TemplateCase{"F*C.*", "F??????????"},
                      TemplateCase{"*", "????????   "}, TemplateCase{"*.", "????????   "},
                      TemplateCase{"*.*", "???????????"}, TemplateCase{"ABCDEFGHIJ.TXT", "ABCDEFGHTXT"},
                      TemplateCase{"ABCDEFGH.TXTX", "ABCDEFGHTXT"}, TemplateCase{".LOG", "        LOG"},
                      TemplateCase{"*.L", "????????L  "}, TemplateCase{"*.?X?", "?????????X?"},
                      TemplateCase{"", "           "}, TemplateCase{"A*B*C.D*E", "A???????D??"},
                      // A double-byte character that does not fit whole is dropped whole.
                      TemplateCase{"ABCDEF\x95\x5C", "ABCDEF\x95\x5C   "},
                      TemplateCase{"ABCDEFG\x95\x5C", "ABCDEFG    "}, TemplateCase{"A.BC\x95\x5C", "A       BC "},
                      TemplateCase{"A.\x95\x5Cx", "A       \x95\x5CX"}));

TEST(WildcardMatch, QuestionMarkAlsoMatchesThePadding) {
    EXPECT_TRUE(wildcard_matches("FABC??", "FABC"));
    EXPECT_TRUE(wildcard_matches("FABC??", "FABC_1"));
    EXPECT_FALSE(wildcard_matches("FABC??", "FABCDEF"));
    EXPECT_FALSE(wildcard_matches("FABC??", "FAB"));
    EXPECT_FALSE(wildcard_matches("FABC??", "FABC_1.TXT"));
    EXPECT_TRUE(wildcard_matches("*.*", "."));
    // The dots of ".." count as name characters and not as the start of an extension, since "*"
    // matches only a blank extension.
    EXPECT_TRUE(wildcard_matches("*", ".."));
    // The '?' takes exactly one place, here B, so the pattern's B then meets C and fails.
    EXPECT_FALSE(wildcard_matches("A?B.*", "ABC"));
}

}  // namespace
