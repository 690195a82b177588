// Directory search: the FCB wildcard rule on a real folder, DOSBox's sorted
// order, the attribute mask and the record fields.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/host_files.h"
#include "tests/platform/host/platform_support.h"
#include "tests/utc_time.h"

namespace {

using dos::Error;
using platform_test::search;
using Names = std::vector<std::string>;

// The test folder of the DOSBox experiment, host names as there. DOSBox
// shows names that are not valid 8.3 names ("FABC ", FABCDEFGHIJ.TXT,
// longname.text, .hidden) by generated short names (FABC~1, FABCDE~1.TXT,
// LONGNA~1.TEX, HIDDEN~1); this backend hides them instead, so the rows
// below leave those generated names out and the LONGNA~1.TEX pattern finds
// nothing.
const char* const files[] = {
    "FABC", "FABC_", "FABC#", "FABC_1", "FABC~O", "FABC%A", "FABC&1", "FABC$A", "FABC_1.TXT",
    "FABCDEF", "fabc_2", "FABC12", "FABC12.TXT", "FABCDEFGHIJ.TXT", "FABC ", "FABC_R", "FAB", "ABC",
    "ABC.LOG", "AXB", "A1B.X", "x.log", "ABCDEFGH.TXT", "longname.text", ".hidden", "ZZFIRST", "AAAFTER",
};

const Names fabc_two = {"FABC", "FABC#", "FABC$A", "FABC%A", "FABC&1", "FABC12",
                        "FABC_", "FABC_1", "FABC_2", "FABC_R", "FABC~O"};

struct Row {
    std::vector<const char*> patterns;
    Names found;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {{"FABC??.", "FABC??", "fabc??.", "C:\\FABC??.", "C:FABC??", "\\FABC??"}, fabc_two},
        {{"FABC*"},
         {"FABC", "FABC#", "FABC$A", "FABC%A", "FABC&1", "FABC12", "FABCDEF", "FABC_", "FABC_1", "FABC_2",
          "FABC_R", "FABC~O"}},
        {{"FABC*.*"},
         {"FABC", "FABC#", "FABC$A", "FABC%A", "FABC&1", "FABC12", "FABC12.TXT", "FABCDEF", "FABC_",
          "FABC_1", "FABC_1.TXT", "FABC_2", "FABC_R", "FABC~O"}},
        {{"FABC?", "FABC?.*"}, {"FABC", "FABC#", "FABC_"}},
        {{"FA?C"}, {"FABC"}},
        {{"*.LOG"}, {"ABC.LOG", "X.LOG"}},
        {{"A?B.*"}, {"A1B.X", "AXB"}},
        {{"A*B.*"}, {"A1B.X", "AAAFTER", "ABC", "ABC.LOG", "ABCDEFGH.TXT", "AXB"}},
        {{"F*C.*", "F*.*"},
         {"FAB", "FABC", "FABC#", "FABC$A", "FABC%A", "FABC&1", "FABC12", "FABC12.TXT", "FABCDEF", "FABC_",
          "FABC_1", "FABC_1.TXT", "FABC_2", "FABC_R", "FABC~O"}},
        {{"ABC"}, {"ABC"}},
        {{"*", "*."},
         {"AAAFTER", "ABC", "AXB", "FAB", "FABC", "FABC#", "FABC$A", "FABC%A", "FABC&1", "FABC12", "FABCDEF",
          "FABC_", "FABC_1", "FABC_2", "FABC_R", "FABC~O", "ZZFIRST"}},
        {{"FABC_1."}, {"FABC_1"}},
        {{"FABC_1.*"}, {"FABC_1", "FABC_1.TXT"}},
        {{"FABC_1.T"}, {}},
        {{"ABCDEFGHIJ.TXT", "ABCDEFGH.TXTX"}, {"ABCDEFGH.TXT"}},
        {{"*.?X?"}, {"ABCDEFGH.TXT", "FABC12.TXT", "FABC_1.TXT"}},
        {{".LOG", "*.L"}, {}},
        {{"longname.text", "LONGNA~1.TEX", "FABC~1", "HIDDEN~1", "FABCDE~1.TXT"}, {}},
        {{"*.*"},
         {"A1B.X", "AAAFTER", "ABC", "ABC.LOG", "ABCDEFGH.TXT", "AXB", "FAB", "FABC", "FABC#", "FABC$A",
          "FABC%A", "FABC&1", "FABC12", "FABC12.TXT", "FABCDEF", "FABC_", "FABC_1", "FABC_1.TXT", "FABC_2",
          "FABC_R", "FABC~O", "X.LOG", "ZZFIRST"}},
    };
    return table;
}

class Search : public platform_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        make_folder("c");
        // ZZFIRST is made before AAAFTER: the order found must not follow it.
        for (const char* name : files) make_file(std::string("c/") + name, name);
        chmod(at("c/FABC_R").c_str(), 0444);
        make_folder("c/FABCD1");
        make_folder("c/SUBDIR.LOG");
        make_folder("c/EMPTY");
        set_variable("DOSDRIVE_C", at("c"));
        change_folder(at("c"));
    }
};

TEST_F(Search, EveryRowOfTheWildcardTable) {
    for (const Row& row : rows()) {
        for (const char* pattern : row.patterns) {
            Error first = Error::none;
            Names found = search(pattern, 0, &first);
            EXPECT_EQ(found, row.found) << "pattern " << pattern;
            // Nothing found ends the search with "no more files", unless the
            // pattern is no name a DOS kernel reads (".LOG": nothing before
            // the dot), which is "file not found" as for any such name.
            if (row.found.empty()) {
                EXPECT_EQ(first, pattern[0] == '.' ? Error::file_not_found : Error::no_more_files)
                    << "pattern " << pattern;
            }
        }
    }
}

TEST_F(Search, SameFromAnotherFolderAndDrive) {
    change_folder(root());
    EXPECT_EQ(search("C:\\FABC??.", 0), fabc_two);
    EXPECT_EQ(search("c:/fabc??", 0), fabc_two);
    // Outside every drive a pattern without a drive has none to search, and
    // a host path is no way out.
    Error first = Error::none;
    EXPECT_EQ(search("c/fabc??", 0, &first), Names{});
    EXPECT_EQ(first, Error::path_not_found);
    EXPECT_EQ(search((at("c") + "/FABC??").c_str(), 0, &first), Names{});
    EXPECT_EQ(first, Error::path_not_found);
    set_variable("DOSDRIVE_D", root());
    EXPECT_EQ(search("D:\\C\\FABC??", 0), fabc_two);  // the folder part is matched without case
    EXPECT_EQ(search("D:/c/FABC??", 0), fabc_two);
    change_folder(at("c"));
    EXPECT_EQ(search("/FABC??", 0), fabc_two);  // the root of C:, the current drive
    EXPECT_EQ(search((at("c") + "/FABC??").c_str(), 0, &first), Names{});
    EXPECT_EQ(first, Error::path_not_found);
}

TEST_F(Search, DirectoriesOnlyWithTheDirectoryBit) {
    EXPECT_EQ(search("FABCD?", 0), Names{});
    EXPECT_EQ(search("*.LOG", 0x06), (Names{"ABC.LOG", "X.LOG"}));
    EXPECT_EQ(search("*.LOG", 0x10), (Names{"SUBDIR.LOG", "ABC.LOG", "X.LOG"}));
    Names all = search("*.*", 0x10);
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ((Names{all[0], all[1], all[2], all[3], all[4]}),
              (Names{".", "..", "EMPTY", "FABCD1", "SUBDIR.LOG"}));
    EXPECT_EQ(all[5], "A1B.X");
    Error first = Error::none;
    EXPECT_EQ(search("EMPTY\\*.*", 0, &first), Names{});
    EXPECT_EQ(first, Error::no_more_files);
    EXPECT_EQ(search("EMPTY\\*.*", 0x10), (Names{".", ".."}));
}

TEST_F(Search, RecordFields) {
    set_zone("UTC0");
    make_file("c/SIZED.DAT", std::string(1234, 'x'));
    struct timespec times[2] = {{0, UTIME_OMIT}, {test_time::utc(2026, 12, 20, 1, 47, 7), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, at("c/SIZED.DAT").c_str(), times, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, at("c/FABCD1").c_str(), times, 0), 0);

    dos::FindData dta;
    std::memset(&dta, 0xEE, sizeof dta);
    ASSERT_TRUE(dos::find_first("sized.*", 0, dta).ok());
    EXPECT_EQ(dta.attribute, 0x20);
    EXPECT_EQ(dta.time, 0x0DE3);
    EXPECT_EQ(dta.date, 0x5D94);
    EXPECT_EQ(dta.size, 1234u);
    EXPECT_STREQ(dta.name, "SIZED.DAT");
    for (size_t i = std::strlen("SIZED.DAT"); i < sizeof dta.name; ++i) EXPECT_EQ(dta.name[i], 0);
    EXPECT_EQ(dos::find_next(dta).error, Error::no_more_files);
    EXPECT_EQ(dos::find_next(dta).error, Error::no_more_files);

    ASSERT_TRUE(dos::find_first("FABCD1", 0x10, dta).ok());
    EXPECT_EQ(dta.attribute, 0x10);
    EXPECT_EQ(dta.date, 0x5D94);
    EXPECT_EQ(dta.size, 0u);
    EXPECT_STREQ(dta.name, "FABCD1");

    ASSERT_TRUE(dos::find_first("FABC12", 0, dta).ok());
    EXPECT_EQ(dta.size, 6u);  // the fixture writes each name into its file
}

TEST_F(Search, SizesPastFourGigabytesAreClamped) {
    make_file("c/HUGE.DAT");
    // A sparse file: nothing is written to the disk.
    if (truncate(at("c/HUGE.DAT").c_str(), 5LL << 30) != 0) GTEST_SKIP() << "no large sparse file here";
    dos::FindData dta{};
    ASSERT_TRUE(dos::find_first("HUGE.DAT", 0, dta).ok());
    EXPECT_EQ(dta.size, 0xFFFFFFFFu);
}

TEST_F(Search, Failures) {
    Error first = Error::none;
    EXPECT_EQ(search("NOTHING.*", 0, &first), Names{});
    EXPECT_EQ(first, Error::no_more_files);
    EXPECT_EQ(search("NODIR\\*.*", 0, &first), Names{});
    EXPECT_EQ(first, Error::path_not_found);
    EXPECT_EQ(search("FABC\\*.*", 0, &first), Names{});  // a file, not a folder
    EXPECT_EQ(first, Error::path_not_found);
    // A link that leads round to itself is no folder, however it is spelled.
    ASSERT_EQ(symlink("LOOP", at("c/LOOP").c_str()), 0);
    for (const char* pattern : {"LOOP\\*.*", "loop\\*.*"}) {
        EXPECT_EQ(search(pattern, 0, &first), Names{}) << pattern;
        EXPECT_EQ(first, Error::path_not_found) << pattern;
    }
    EXPECT_EQ(search("Q:\\*.*", 0, &first), Names{});
    EXPECT_EQ(first, Error::path_not_found);
    EXPECT_EQ(search("", 0, &first), Names{});
    EXPECT_EQ(first, Error::no_more_files);
    dos::FindData dta{};
    EXPECT_EQ(dos::find_first(nullptr, 0, dta).error, Error::no_more_files);
    EXPECT_EQ(dos::find_next(dta).error, Error::no_more_files);  // never started
    std::memset(dta.reserved, 0xFF, sizeof dta.reserved);
    EXPECT_EQ(dos::find_next(dta).error, Error::no_more_files);  // garbage state
}

TEST_F(Search, LowerCaseHostNamesAndTwinsShowOnce) {
    make_folder("c/twins");
    make_file("c/twins/abc.txt", "l");
    make_file("c/twins/Abc.txt", "mixed!");
    make_file("c/twins/ABC.TXT", "upper");
    make_file("c/twins/def.txt", "d");
    dos::FindData dta{};
    ASSERT_TRUE(dos::find_first("TWINS\\*.TXT", 0, dta).ok());
    EXPECT_STREQ(dta.name, "ABC.TXT");
    EXPECT_EQ(dta.size, 5u);  // the exact spelling, as opening ABC.TXT would take
    ASSERT_TRUE(dos::find_next(dta).ok());
    EXPECT_STREQ(dta.name, "DEF.TXT");
    EXPECT_EQ(dos::find_next(dta).error, Error::no_more_files);
    std::remove(at("c/twins/ABC.TXT").c_str());
    ASSERT_TRUE(dos::find_first("TWINS\\ABC.TXT", 0, dta).ok());
    EXPECT_EQ(dta.size, 6u);  // "Abc.txt" comes before "abc.txt" in byte order
}

TEST_F(Search, InterleavedAndAbandonedSearches) {
    // Two searches at once keep their own places.
    dos::FindData one{};
    dos::FindData two{};
    ASSERT_TRUE(dos::find_first("FABC?", 0, one).ok());
    ASSERT_TRUE(dos::find_first("A?B.*", 0, two).ok());
    EXPECT_STREQ(one.name, "FABC");
    EXPECT_STREQ(two.name, "A1B.X");
    ASSERT_TRUE(dos::find_next(one).ok());
    EXPECT_STREQ(one.name, "FABC#");
    ASSERT_TRUE(dos::find_next(two).ok());
    EXPECT_STREQ(two.name, "AXB");
    ASSERT_TRUE(dos::find_next(one).ok());
    EXPECT_STREQ(one.name, "FABC_");
    EXPECT_EQ(dos::find_next(one).error, Error::no_more_files);
    EXPECT_EQ(dos::find_next(two).error, Error::no_more_files);

    // Many searches given up after their first entry: the room stays
    // bounded, the oldest is taken over and answers "no more files", and
    // new searches keep working.
    dos::FindData abandoned{};
    ASSERT_TRUE(dos::find_first("*.*", 0, abandoned).ok());
    for (int i = 0; i < 200; ++i) {
        dos::FindData dta{};
        ASSERT_TRUE(dos::find_first("*.*", 0, dta).ok()) << i;
    }
    EXPECT_EQ(dos::find_next(abandoned).error, Error::no_more_files);
    EXPECT_EQ(search("FABC?", 0), (Names{"FABC", "FABC#", "FABC_"}));
}

TEST_F(Search, NewFilesTakeTheirPlaceInTheOrder) {
    make_file("c/AAA0");
    EXPECT_EQ(search("A*", 0), (Names{"AAA0", "AAAFTER", "ABC", "AXB"}));
}

// A folder of many names, of every length DOS allows, with and without an
// extension and in both cases, sorts as its shown names do in byte order,
// with each name shown once: for twins, the host name a path opens (the
// exact spelling, else the first in byte order), told by its size.
TEST_F(Search, ManyNamesOfEveryLengthInByteOrder) {
    make_folder("c/many");
    const std::string letters = "QABCDEFGH";
    std::vector<std::string> shown;
    auto add = [&](const std::string& host, const std::string& content = "") {
        make_file("c/many/" + host, content);
        std::string upper = host;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (std::find(shown.begin(), shown.end(), upper) == shown.end()) shown.push_back(upper);
    };
    for (size_t length = 1; length <= 8; ++length) {
        for (const char* extension : {"", ".T", ".TX", ".TXT", ".!", ".~9"}) {
            for (char first : std::string("AQz!_~019")) {
                // The names beginning with z are spelled in lower case.
                std::string name = std::string(1, first) + letters.substr(1, length - 1) + extension;
                if (first == 'z')
                    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                add(name);
            }
        }
    }
    // Twins: one spelled as shown, and two spelled otherwise.
    add("ABC.LOG", "exact");
    add("abc.log", "lower");
    add("aBc", "second");
    add("Abc", "first");
    // Beside them, names no search shows.
    make_file("c/many/ABCDEFGHI");
    make_file("c/many/abc.text");
    make_file("c/many/.hidden");
    make_file("c/many/NUL.TXT");
    std::sort(shown.begin(), shown.end());
    ASSERT_GT(shown.size(), 300u);
    EXPECT_EQ(search("MANY\\*.*", 0), shown);
    EXPECT_EQ(search("MANY\\*.*", 0, nullptr, dos::FindFields::names), shown);

    dos::FindData dta{};
    ASSERT_TRUE(dos::find_first("MANY\\ABC.LOG", 0, dta).ok());
    EXPECT_EQ(dta.size, 5u);  // "exact"
    ASSERT_TRUE(dos::find_first("MANY\\ABC", 0, dta).ok());
    EXPECT_EQ(dta.size, 5u);  // "first", Abc
    // Folders first, each part in byte order.
    make_folder("c/many/ZFOLDER");
    make_folder("c/many/afolder");
    Names with_folders = {".", "..", "AFOLDER", "ZFOLDER"};
    with_folders.insert(with_folders.end(), shown.begin(), shown.end());
    EXPECT_EQ(search("MANY\\*.*", 0x10), with_folders);
}

// A search for names alone takes the folder listing's word for each entry's
// kind and looks up only what the listing cannot tell; it must find what a
// whole search finds, in the same order.
TEST_F(Search, NamesAloneFindTheSameEntries) {
    ASSERT_EQ(symlink("FABC", at("c/FABC_L").c_str()), 0);     // a link to a file
    ASSERT_EQ(symlink("FABCD1", at("c/FABC_D").c_str()), 0);   // a link to a folder
    ASSERT_EQ(symlink("nowhere", at("c/FABC_N").c_str()), 0);  // a dangling link
    ASSERT_EQ(mkfifo(at("c/FABC_F").c_str(), 0644), 0);
    make_folder("c/twins");
    make_file("c/twins/abc.txt", "l");
    make_file("c/twins/ABC.TXT", "upper");
    make_folder("c/twins/Abc.txt");
    for (const Row& row : rows()) {
        for (const char* pattern : row.patterns) {
            EXPECT_EQ(search(pattern, 0, nullptr, dos::FindFields::names), search(pattern, 0)) << pattern;
            EXPECT_EQ(search(pattern, 0x10, nullptr, dos::FindFields::names), search(pattern, 0x10)) << pattern;
        }
    }
    EXPECT_EQ(search("FABC_?", 0, nullptr, dos::FindFields::names),
              (Names{"FABC_", "FABC_1", "FABC_2", "FABC_L", "FABC_R"}));
    EXPECT_EQ(search("FABC_?", 0x10, nullptr, dos::FindFields::names),
              (Names{"FABC_D", "FABC_", "FABC_1", "FABC_2", "FABC_L", "FABC_R"}));
    EXPECT_EQ(search("TWINS\\*.*", 0x10, nullptr, dos::FindFields::names), search("TWINS\\*.*", 0x10));
    EXPECT_EQ(search("TWINS\\*.*", 0x10), (Names{".", "..", "ABC.TXT", "ABC.TXT"}));

    dos::FindData dta{};
    ASSERT_TRUE(dos::find_first("FABC12*.*", 0, dta, dos::FindFields::names).ok());
    EXPECT_STREQ(dta.name, "FABC12");
    EXPECT_EQ(dta.attribute, 0x20);
    ASSERT_TRUE(dos::find_next(dta).ok());
    EXPECT_STREQ(dta.name, "FABC12.TXT");
    EXPECT_EQ(dta.attribute, 0x20);
    EXPECT_EQ(dos::find_next(dta).error, Error::no_more_files);
    ASSERT_TRUE(dos::find_first("FABCD?", 0x10, dta, dos::FindFields::names).ok());
    EXPECT_STREQ(dta.name, "FABCD1");
    EXPECT_EQ(dta.attribute, 0x10);

    // A file made after the first search is in the next one.
    make_file("c/FABC_0");
    EXPECT_EQ(search("FABC_?", 0, nullptr, dos::FindFields::names),
              (Names{"FABC_", "FABC_0", "FABC_1", "FABC_2", "FABC_L", "FABC_R"}));
    dos::Result<dos::Handle> made = dos::create_file("FABC_3");
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE(dos::close_file(made.value).ok());
    EXPECT_EQ(search("FABC_?", 0, nullptr, dos::FindFields::names),
              (Names{"FABC_", "FABC_0", "FABC_1", "FABC_2", "FABC_3", "FABC_L", "FABC_R"}));
}

// The listing is taken at find-first, each entry's stamp and size when it
// is handed out, as DOS reads a directory entry only when it comes to it.
TEST_F(Search, EntriesAreLookedUpAsTheyAreHandedOut) {
    dos::FindData dta{};
    ASSERT_TRUE(dos::find_first("FABC?", 0, dta).ok());
    EXPECT_STREQ(dta.name, "FABC");
    ASSERT_EQ(std::remove(at("c/FABC#").c_str()), 0);
    make_file("c/FABC_", "grown to 17 bytes");
    ASSERT_TRUE(dos::find_next(dta).ok());
    EXPECT_STREQ(dta.name, "FABC_");  // FABC# is gone, and passed over
    EXPECT_EQ(dta.size, 17u);
    EXPECT_EQ(dos::find_next(dta).error, Error::no_more_files);
    ASSERT_EQ(std::remove(at("c/FABC_").c_str()), 0);
    ASSERT_TRUE(dos::find_first("FABC?", 0, dta).ok());
    EXPECT_STREQ(dta.name, "FABC");
    EXPECT_EQ(dos::find_next(dta).error, Error::no_more_files);
}

}  // namespace
