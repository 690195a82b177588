// Global log menus: the writer run in-process against the host DOS backend
// (pages, entries, sizes, stamps, folders, not-found lines, failures), and
// the menugen binary run with a GLOG switch.
//
// Expected bytes are spelled out here: CR LF line ends, and the Shift-JIS
// bytes of the page header's brackets (81 83, 81 84) and of the next-page
// arrow (81 A4) as escapes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "builder/menu/global_log.h"
#include "builder/state/settings.h"
#include "tests/builder/builder_support.h"
#include "tests/utc_time.h"

namespace {

namespace fs = std::filesystem;
using support::Drive;

// Calendar fields with the full year and a month from 1 to 12, in the order the tests write them
// in braces. Odd seconds are allowed here, although a DOS stamp counts in steps of two seconds and
// the menu shows the even one before.
struct Stamp {
    int year, month, day, hour, minute, second;
};

// Sets a host file's modification time; the fixture runs under TZ=UTC, so
// the backend's local time is this time.
void set_mtime(const std::string& host_path, Stamp s) {
    timespec times[2];
    // utimensat takes the access time first and the modification time second. Both get the same
    // value, so the order cannot matter.
    times[0].tv_sec = times[1].tv_sec = test_time::utc(s.year, s.month, s.day, s.hour, s.minute, s.second);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    // A failed ASSERT leaves this helper alone. The calling test goes on after recording the
    // failure, so a wrong stamp may bring further mismatches in the menu text behind it.
    ASSERT_EQ(utimensat(AT_FDCWD, host_path.c_str(), times, 0), 0) << host_path;
}


using support::count_of;

// Runs the writer inside the test process, which shares the time zone and the settings record with
// every other test there. The constructor puts both into a known state and the destructor puts
// them back. Each test then stamps files on its own drive, calls write() and compares menu(), the
// bytes of the one output file.
class GlobalLogMenu : public ::testing::Test {
protected:
    GlobalLogMenu() {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag keeps a TZ that was unset apart from one that was set but empty, so that the
        // destructor can restore either.
        if (const char* tz = std::getenv("TZ")) {
            had_tz_ = true;
            old_tz_ = tz;
        }
        setenv("TZ", "UTC", 1);
        // The C library need not notice a changed TZ by itself in all its local time calls; tzset
        // makes the change take effect now.
        tzset();
        reset_settings();
    }
    ~GlobalLogMenu() override {
        if (had_tz_) setenv("TZ", old_tz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        // Undoes what a test changed in the shared settings, such as the key separator '-', before
        // another test reads them.
        reset_settings();
    }

    // A file of `size` bytes at the drive-relative path, stamped `stamp`.
    void put_file(const std::string& relative, size_t size, Stamp stamp) {
        // The content goes first and the stamp second, since writing would set the modification
        // time to now.
        drive_.write(relative, std::string(size, 'x'));
        set_mtime(drive_.root() + "/" + relative, stamp);
    }

    // The files F000.LOG, F001.LOG, ... in LOGS, each of 100 bytes, file i
    // stamped 1995-06-15 10:00:00 plus 2i seconds, so the newest comes last
    // in the directory's name order.
    void put_numbered_files(int count) {
        std::error_code ec;
        // Clears the files of an earlier call on the same drive. Without this, a smaller count
        // after a larger one would still find the old files.
        fs::remove_all(fs::path(drive_.root()) / "LOGS", ec);
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "LOGS/F%03d.LOG", i);
            // Two seconds apart is the smallest step a DOS stamp can tell, so no two files tie and
            // the order is fixed. File 299 is 598 seconds on, which gives 10:09:58. The
            // three-digit number keeps name order equal to number order.
            put_file(name, 100, {1995, 6, 15, 10, (2 * i) / 60, (2 * i) % 60});
        }
    }

    // The output path is fixed, so each call replaces the menu of the one before. The key
    // separator is read from the settings at the time of the call; a test that wants another one
    // must set it first.
    GlobalLogOutcome write(const char* directory, const char* pattern = "*.LOG") {
        return write_global_log_menu("C:\\OUT.CFG", directory, pattern, "PGVW", "footer", settings().keysep, work_)
            .outcome;
    }

    std::string menu() const { return drive_.read("OUT.CFG"); }

    Drive drive_;
    // The writer's buffers, which a run keeps in its record.
    WorkArea work_;

private:
    bool had_tz_ = false;
    std::string old_tz_;
};

// The header lines of a page for the viewer PGVW, the directory C:\LOGS\,
// the footer "footer" and the pattern *.LOG; `more` when a page follows.
std::string page_head(int page, bool more) {
    // The text between the entries of two pages, not the header alone: for page 2 and later it
    // begins with the jump line that ends the page before, then the label that jump goes to. The
    // "#x" line belongs to page 1 alone. That makes 9 lines for page 1 and 1 + 8 for a later one,
    // plus "#n" when another page follows.
    std::string s;
    if (page == 1) {
        s = ":main\r\n#x\t+1\r\n#y\t+1\r\n";
    } else {
        // The bar after N is fixed text here and takes no part in the key separator.
        s = "N| ----\x81\xA4 next -----\t:file" + std::to_string(page) + "\r\n";
        s += ":file" + std::to_string(page) + "\r\n#y\t+1\r\n";
    }
    s += "&c\r\n@v\tPGVW\r\n@g\tC:\\LOGS\\\r\n#f\tfooter\r\n&c\r\n";
    // The page number fills two columns: page 9 gives a blank and "9", page 10 follows the bracket
    // directly.
    s += "#h\t\x81\x83 *.LOG \x81\x84" + std::string(page < 10 ? " " : "") + std::to_string(page) + "\r\n";
    if (more) s += "#n\t:file" + std::to_string(page + 1) + "\r\n";
    return s;
}

// The entry line of numbered file i (see put_numbered_files).
std::string numbered_entry(char key, char separator, int i) {
    char line[96];
    // The size is fixed text because each numbered file has 100 bytes, which would round to 0 K
    // and is raised to 1 K. The separator goes after the key; the bar before the size stays the
    // same whatever it is.
    std::snprintf(line, sizeof line, "%c%c F%03d.LOG |    1 K 95/06/15 10:%02d:%02d \t@v @gF%03d.LOG\r\n", key,
                  separator, i, (2 * i) / 60, (2 * i) % 60, i);
    return line;
}

// The whole menu of `listed` numbered files: newest (highest number) first,
// twenty to a page.
std::string numbered_menu(int listed, char separator) {
    static const char keys[] = "0123456789ABCDEFGHIJ";
    std::string s;
    for (int j = 0; j < listed; ++j) {
        // A page starts at entries 0, 20, 40 and so on, and has a successor when more than 20
        // entries remain from there. With 21 files, entry 0 sees 21 left and announces page 2,
        // while entry 20 sees 1 left and does not. With 20 files there is no second page.
        if (j % 20 == 0) s += page_head(j / 20 + 1, listed - j > 20);
        // Entry j is file listed - 1 - j, counted from the number listed and not from the number
        // on the disk: 300 files with 255 listed start at F254.
        s += numbered_entry(keys[j % 20], separator, listed - 1 - j);
    }
    return s;
}

// Nine header lines and one entry, spelled out in full without the helpers above, so that an error
// in those cannot hide here. 1536 bytes are exactly 1.5 K and show as 2 K.
TEST_F(GlobalLogMenu, WorkedExampleIsTheWholeFile) {
    put_file("LOGS/ABC.LOG", 1536, {1994, 3, 5, 12, 34, 56});
    ASSERT_EQ(write("C:\\LOGS"), GlobalLogOutcome::written);
    EXPECT_EQ(menu(),
              ":main\r\n"
              "#x\t+1\r\n"
              "#y\t+1\r\n"
              "&c\r\n"
              "@v\tPGVW\r\n"
              "@g\tC:\\LOGS\\\r\n"
              "#f\tfooter\r\n"
              "&c\r\n"
              "#h\t\x81\x83 *.LOG \x81\x84 1\r\n"
              "0| ABC.LOG |    2 K 94/03/05 12:34:56 \t@v @gABC.LOG\r\n");
}

// Kilobytes rounded to the nearest, a half up, and never 0 K. Near 4 GB the
// half added for rounding must not carry the size past 32 bits; sizes above
// 4 GB reach the writer as FFFFFFFFh. The files are sparse, so the disk
// holds none of it.
TEST_F(GlobalLogMenu, SizesInKilobytes) {
    // The cases sit on both sides of each step: 1535 + 512 = 2047 gives 1 K, 1536 + 512 = 2048
    // gives 2 K. 4294966783 + 512 is the largest 32-bit value and gives 4194303 K; one byte more
    // would wrap to 0 in 32 bits, and must give 4194304 K. The number is padded to five columns,
    // and a longer one widens the line without being cut.
    struct Case {
        uintmax_t size;
        const char* shown;
    } cases[] = {
        {0, "    1 K"},          {1, "    1 K"},           {511, "    1 K"},          {512, "    1 K"},
        {1535, "    1 K"},       {1536, "    2 K"},        {2559, "    2 K"},          {2560, "    3 K"},
        {1048575, " 1024 K"},    {1049088, " 1025 K"},     {4294966783u, "4194303 K"}, {4294966784u, "4194304 K"},
        {4294967295u, "4194304 K"}, {5000000000u, "4194304 K"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove_all(fs::path(drive_.root()) / "LOGS", ec);
        put_file("LOGS/S.LOG", 0, {1994, 3, 5, 12, 34, 56});
        // Growing the empty file changes its modification time, so the stamp is set again
        // afterwards.
        fs::resize_file(fs::path(drive_.root()) / "LOGS/S.LOG", c.size);
        set_mtime(drive_.root() + "/LOGS/S.LOG", {1994, 3, 5, 12, 34, 56});
        ASSERT_EQ(write("C:\\LOGS"), GlobalLogOutcome::written);
        std::vector<std::string> lines = support::lines_of(menu());
        // Nine header lines and the one entry. The exact count also shows that no file of the case
        // before is still listed.
        ASSERT_EQ(lines.size(), 10u) << c.size;
        EXPECT_EQ(lines.back(), std::string("0| S.LOG |") + c.shown + " 94/03/05 12:34:56 \t@v @gS.LOG") << c.size;
    }
}

TEST_F(GlobalLogMenu, DateAndTimeText) {
    // The year is shown as years since 1900 and is not cut to two digits, so 2000 gives 100 and
    // 2009 gives 109. Month, day and time are padded to two digits. 1980 is the first year a DOS
    // date can hold.
    struct Case {
        Stamp stamp;
        const char* shown;
    } cases[] = {
        {{1994, 3, 5, 12, 34, 56}, "94/03/05 12:34:56 "},
        {{1994, 3, 5, 12, 34, 57}, "94/03/05 12:34:56 "},  // odd second: the even one before
        {{2000, 1, 1, 0, 0, 59}, "100/01/01 00:00:58 "},
        {{2001, 12, 31, 23, 59, 58}, "101/12/31 23:59:58 "},
        {{1980, 1, 1, 0, 0, 0}, "80/01/01 00:00:00 "},
        {{2009, 10, 2, 3, 4, 5}, "109/10/02 03:04:04 "},
        {{1999, 9, 9, 9, 9, 1}, "99/09/09 09:09:00 "},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove_all(fs::path(drive_.root()) / "LOGS", ec);
        put_file("LOGS/T.LOG", 2000, c.stamp);
        ASSERT_EQ(write("C:\\LOGS"), GlobalLogOutcome::written);
        std::vector<std::string> lines = support::lines_of(menu());
        ASSERT_FALSE(lines.empty());
        // 2000 bytes plus 512 is 2512, which holds two whole kilobytes, so the size stays at 2 K
        // while the stamps vary.
        EXPECT_EQ(lines.back(), std::string("0| T.LOG |    2 K ") + c.shown + "\t@v @gT.LOG") << c.shown;
    }
}

TEST_F(GlobalLogMenu, NewestFirstByDateThenTime) {
    // Name order (the search order) is A B C D; the stamps put them B C A D.
    put_file("LOGS/A.LOG", 10, {1995, 1, 1, 23, 0, 0});
    // B and C share a date, so the time decides between them. A is later in the day than both but
    // a day older; a comparison that looked at the time first would put it on top.
    put_file("LOGS/B.LOG", 10, {1995, 1, 2, 1, 0, 0});
    put_file("LOGS/C.LOG", 10, {1995, 1, 2, 0, 30, 0});
    put_file("LOGS/D.LOG", 10, {1994, 12, 31, 23, 59, 58});
    ASSERT_EQ(write("C:\\LOGS"), GlobalLogOutcome::written);
    std::vector<std::string> lines = support::lines_of(menu());
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[9], "0| B.LOG |    1 K 95/01/02 01:00:00 \t@v @gB.LOG");
    EXPECT_EQ(lines[10], "1| C.LOG |    1 K 95/01/02 00:30:00 \t@v @gC.LOG");
    EXPECT_EQ(lines[11], "2| A.LOG |    1 K 95/01/01 23:00:00 \t@v @gA.LOG");
    EXPECT_EQ(lines[12], "3| D.LOG |    1 K 94/12/31 23:59:58 \t@v @gD.LOG");
}

// The counts lie around each page limit and around the limit of 255 entries. 255 entries fill
// twelve pages and put 15 on a thirteenth; 256 and 300 files must give the same menu as 255.
TEST_F(GlobalLogMenu, PagesOfTwenty) {
    struct Case {
        int files;
        int listed;
        int pages;
    } cases[] = {
        {1, 1, 1}, {19, 19, 1}, {20, 20, 1}, {21, 21, 2}, {40, 40, 2},
        {41, 41, 3}, {254, 254, 13}, {255, 255, 13}, {256, 255, 13}, {300, 255, 13},
    };
    for (const Case& c : cases) {
        put_numbered_files(c.files);
        ASSERT_EQ(write("C:\\LOGS"), GlobalLogOutcome::written);
        std::string got = menu();
        EXPECT_EQ(got, numbered_menu(c.listed, '|')) << c.files << " files";
        // The expected menu comes from this test's own page arithmetic, so pages and entries are
        // also counted against the numbers in the table. "@v @g" with a blank occurs in entries
        // alone, as the header has a tab after "@v".
        EXPECT_EQ(count_of(got, "#h\t"), static_cast<size_t>(c.pages)) << c.files << " files";
        EXPECT_EQ(count_of(got, "@v @g"), static_cast<size_t>(c.listed)) << c.files << " files";
    }
}

TEST_F(GlobalLogMenu, TwentyFilesMakeOnePageWithoutNextPage) {
    put_numbered_files(20);
    ASSERT_EQ(write("C:\\LOGS"), GlobalLogOutcome::written);
    std::string got = menu();
    EXPECT_EQ(got.find("#n\t"), std::string::npos);
    EXPECT_EQ(got.find("N|"), std::string::npos);
    // Matches a label as well as a jump to one, so neither may be left when everything fits on one
    // page.
    EXPECT_EQ(got.find(":file"), std::string::npos);
    std::vector<std::string> lines = support::lines_of(got);
    // 9 header lines and 20 entries, with the keys running from '0' to 'J'.
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[9], "0| F019.LOG |    1 K 95/06/15 10:00:38 \t@v @gF019.LOG");
    EXPECT_EQ(lines.back(), "J| F000.LOG |    1 K 95/06/15 10:00:00 \t@v @gF000.LOG");
}

TEST_F(GlobalLogMenu, TwentyOneFilesMakeASecondPage) {
    put_numbered_files(21);
    ASSERT_EQ(write("C:\\LOGS"), GlobalLogOutcome::written);
    std::vector<std::string> lines = support::lines_of(menu());
    // Page 1: 9 header lines, "#n", 20 entries and the jump line. Page 2: 8 header lines, one
    // fewer than page 1 as it has no "#x", and 1 entry. Together 40, with page 2 starting at index
    // 31.
    ASSERT_EQ(lines.size(), 9u + 1u + 20u + 1u + 8u + 1u);
    EXPECT_EQ(lines[8], "#h\t\x81\x83 *.LOG \x81\x84 1");
    EXPECT_EQ(lines[9], "#n\t:file2");
    EXPECT_EQ(lines[10], "0| F020.LOG |    1 K 95/06/15 10:00:40 \t@v @gF020.LOG");
    EXPECT_EQ(lines[29], "J| F001.LOG |    1 K 95/06/15 10:00:02 \t@v @gF001.LOG");
    // The last line of page 1 is the jump to page 2.
    EXPECT_EQ(lines[30], "N| ----\x81\xA4 next -----\t:file2");
    const std::vector<std::string> page2 = {
        ":file2", "#y\t+1", "&c", "@v\tPGVW", "@g\tC:\\LOGS\\", "#f\tfooter", "&c", "#h\t\x81\x83 *.LOG \x81\x84 2",
        "0| F000.LOG |    1 K 95/06/15 10:00:00 \t@v @gF000.LOG",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 31, lines.end()), page2);
}

// The limit applies while searching, before the sort. The newest files can therefore be missing
// from a menu that shows the newest first.
TEST_F(GlobalLogMenu, MoreThan255FilesListTheFirst255OfTheSearch) {
    // F255 to F299 are the newest, but the search reaches them after 255
    // others, so they are not listed.
    put_numbered_files(300);
    ASSERT_EQ(write("C:\\LOGS"), GlobalLogOutcome::written);
    std::string got = menu();
    EXPECT_EQ(got.find("F255.LOG"), std::string::npos);
    EXPECT_EQ(got.find("F299.LOG"), std::string::npos);
    EXPECT_NE(got.find("\r\n0| F254.LOG |"), std::string::npos);
    // The literal is split before the page number because a hex escape takes in all hex digits
    // that follow it; "\x84" with 10 right behind it would be one oversized escape.
    EXPECT_NE(got.find("#h\t\x81\x83 *.LOG \x81\x84" "10\r\n"), std::string::npos);
    EXPECT_NE(got.find("\r\n:file13\r\n"), std::string::npos);
    EXPECT_EQ(got.find(":file14"), std::string::npos);
    std::vector<std::string> lines = support::lines_of(got);
    // The last page: 8 header lines and entries '0' to 'E', no "#n".
    ASSERT_GT(lines.size(), 23u);
    // The last page has 8 header lines and 255 - 240 = 15 entries, 23 lines in all, so the jump to
    // it is the 24th line from the end. The header's last line is then the 16th from the end, and
    // the first entry, file 254 - 240 = 14, the 15th.
    EXPECT_EQ(lines[lines.size() - 24], "N| ----\x81\xA4 next -----\t:file13");
    EXPECT_EQ(lines[lines.size() - 16], "#h\t\x81\x83 *.LOG \x81\x84" "13");
    EXPECT_EQ(lines[lines.size() - 15], "0| F014.LOG |    1 K 95/06/15 10:00:28 \t@v @gF014.LOG");
    EXPECT_EQ(lines.back(), "E| F000.LOG |    1 K 95/06/15 10:00:00 \t@v @gF000.LOG");
}

TEST_F(GlobalLogMenu, OtherKeySeparatorLeavesTheNextPageEntryWithBar) {
    // Must come before write(), which passes on the value it finds. The fixture's destructor sets
    // it back.
    settings().keysep = '-';
    put_numbered_files(21);
    ASSERT_EQ(write("C:\\LOGS"), GlobalLogOutcome::written);
    std::string got = menu();
    EXPECT_EQ(got, numbered_menu(21, '-'));
    EXPECT_NE(got.find("\r\n0- F020.LOG |    1 K"), std::string::npos);
    EXPECT_NE(got.find("\r\nN| ----\x81\xA4 next -----\t:file2\r\n"), std::string::npos);
    EXPECT_EQ(got.find("\r\n0| "), std::string::npos);
}

// The writer adds the backslash when the folder lacks one and does not double one that is there.
// It shows in "@g" and also decides whether the search finds the file.
TEST_F(GlobalLogMenu, FolderWithOrWithoutBackslashIsTheSame) {
    put_file("LOGS/ABC.LOG", 1536, {1994, 3, 5, 12, 34, 56});
    const std::string expected =
        ":main\r\n#x\t+1\r\n#y\t+1\r\n&c\r\n@v\tPGVW\r\n@g\tC:\\LOGS\\\r\n#f\tfooter\r\n&c\r\n"
        "#h\t\x81\x83 *.LOG \x81\x84 1\r\n"
        "0| ABC.LOG |    2 K 94/03/05 12:34:56 \t@v @gABC.LOG\r\n";
    for (const char* folder : {"C:\\LOGS", "C:\\LOGS\\"}) {
        ASSERT_EQ(write(folder), GlobalLogOutcome::written) << folder;
        EXPECT_EQ(menu(), expected) << folder;
    }
}

TEST_F(GlobalLogMenu, FolderFormsShownAsGiven) {
    put_file("LOGS/ABC.LOG", 1536, {1994, 3, 5, 12, 34, 56});
    struct Case {
        const char* folder;
        const char* g_line;
    } cases[] = {
        {"LOGS", "@g\tLOGS\\"},          // relative to the current folder, the drive's root
        {"c:\\logs", "@g\tc:\\logs\\"},  // shown as written; the search ignores case
        {"C:\\LOGS\\.", "@g\tC:\\LOGS\\.\\"},
    };
    // Each spelling leads to the same file, but "@g" must repeat the text given, with a backslash
    // added, and not a resolved path.
    for (const Case& c : cases) {
        ASSERT_EQ(write(c.folder), GlobalLogOutcome::written) << c.folder;
        std::vector<std::string> lines = support::lines_of(menu());
        ASSERT_EQ(lines.size(), 10u) << c.folder;
        EXPECT_EQ(lines[5], c.g_line);
        EXPECT_EQ(lines[9], "0| ABC.LOG |    2 K 94/03/05 12:34:56 \t@v @gABC.LOG") << c.folder;
    }
}

TEST_F(GlobalLogMenu, EmptyFolderIsTheRootOfTheCurrentDrive) {
    put_file("ROOT.LOG", 3000, {1996, 7, 8, 9, 10, 12});
    put_file("SUB/SUB.LOG", 3000, {1996, 7, 8, 9, 10, 12});
    // The current folder is moved away from the root so that the two readings differ: an empty
    // folder taken as the current one would list SUB.LOG in place of ROOT.LOG.
    fs::current_path(fs::path(drive_.root()) / "SUB");
    GlobalLogOutcome outcome = write("");
    // Goes back before the assertion, which would end the test at once on failure and leave the
    // process in SUB.
    fs::current_path(drive_.root());
    ASSERT_EQ(outcome, GlobalLogOutcome::written);
    EXPECT_EQ(menu(),
              ":main\r\n#x\t+1\r\n#y\t+1\r\n&c\r\n@v\tPGVW\r\n@g\t\\\r\n#f\tfooter\r\n&c\r\n"
              "#h\t\x81\x83 *.LOG \x81\x84 1\r\n"
              "0| ROOT.LOG |    3 K 96/07/08 09:10:12 \t@v @gROOT.LOG\r\n");
}

// An empty search is no failure: the outcome is still "written", and the file holds two lines
// naming the folder and pattern, with none of the page header. A missing folder and an unknown
// drive end the same way. The pattern ABC, having no extension, does not match ABC.LOG.
TEST_F(GlobalLogMenu, NothingFoundGivesTheTwoLinesAlone) {
    put_file("LOGS/ABC.LOG", 100, {1994, 3, 5, 12, 34, 56});
    fs::create_directories(fs::path(drive_.root()) / "LOGS" / "SUBDIR.TXT");
    fs::create_directories(fs::path(drive_.root()) / "EMPTY");
    struct Case {
        const char* folder;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"C:\\LOGS", "*.TXT",  // a directory that matches is not a file
         "Can't find GLOBAL LOG!!\t-\r\n          C:\\LOGS\\*.TXT\t-\r\n"},
        {"C:\\LOGS\\", "ABC", "Can't find GLOBAL LOG!!\t-\r\n          C:\\LOGS\\ABC\t-\r\n"},
        {"C:\\EMPTY", "*.*", "Can't find GLOBAL LOG!!\t-\r\n          C:\\EMPTY\\*.*\t-\r\n"},
        {"C:\\NOWHERE", "*.LOG", "Can't find GLOBAL LOG!!\t-\r\n          C:\\NOWHERE\\*.LOG\t-\r\n"},
        {"Q:\\LOGS", "*.LOG", "Can't find GLOBAL LOG!!\t-\r\n          Q:\\LOGS\\*.LOG\t-\r\n"},
        {"C:\\LOGS", "", "Can't find GLOBAL LOG!!\t-\r\n          C:\\LOGS\\\t-\r\n"},
    };
    // The cases on Q: need a letter with no drive behind it, whatever the tests' own environment
    // holds.
    unsetenv("DOSDRIVE_Q");
    for (const Case& c : cases) {
        ASSERT_EQ(write(c.folder, c.pattern), GlobalLogOutcome::written) << c.folder << c.pattern;
        EXPECT_EQ(menu(), c.expected) << c.folder << c.pattern;
    }
}

TEST_F(GlobalLogMenu, LongestSettingsAreNotCut) {
    // A 79-byte directory (the room of @GLOGDIRn) and a 15-byte pattern (the
    // room of @GLOGPTNn); the pattern's name part is cut to 8 by the DOS
    // match, so it finds ABCDEFGH.LOG.
    std::string folder = "C:";
    // Built in two spellings at once, the DOS path and the host path below the drive's root. The
    // length is 2 for "C:", 8 times 9 for the folders and 5 for the last one, 79 in all.
    std::string host = "";
    for (int i = 0; i < 8; ++i) {
        std::string part(8, static_cast<char>('A' + i));
        folder += "\\" + part;
        host += "/" + part;
    }
    folder += "\\IIII";
    host += "/IIII";
    ASSERT_EQ(folder.size(), 79u);
    const char* pattern = "ABCDEFGHIJK.LOG";
    ASSERT_EQ(std::string(pattern).size(), 15u);
    // The host path starts with '/', which is dropped to make it relative to the drive.
    put_file(host.substr(1) + "/ABCDEFGH.LOG", 1024, {1994, 3, 5, 12, 34, 56});

    ASSERT_EQ(write(folder.c_str(), pattern), GlobalLogOutcome::written);
    std::vector<std::string> lines = support::lines_of(menu());
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5], "@g\t" + folder + "\\");
    EXPECT_EQ(lines[8], "#h\t\x81\x83 ABCDEFGHIJK.LOG \x81\x84 1");
    EXPECT_EQ(lines[9], "0| ABCDEFGH.LOG |    1 K 94/03/05 12:34:56 \t@v @gABCDEFGH.LOG");

    // With a 15-byte pattern that finds nothing, the not-found line has to hold 79 + 1 + 15 = 95
    // bytes of path without losing any.
    ASSERT_EQ(write(folder.c_str(), "NOMATCH12345678"), GlobalLogOutcome::written);
    EXPECT_EQ(menu(), "Can't find GLOBAL LOG!!\t-\r\n          " + folder + "\\NOMATCH12345678\t-\r\n");
}

TEST_F(GlobalLogMenu, OutputThatCannotBeCreated) {
    put_file("LOGS/ABC.LOG", 100, {1994, 3, 5, 12, 34, 56});
    fs::create_directories(fs::path(drive_.root()) / "ADIR");
    unsetenv("DOSDRIVE_Q");
    // Four ways for the creation to fail: no name, a missing folder, a name that is a directory,
    // and a letter without a drive. The log folder is good in each, so the outcome can come from
    // the output alone.
    for (const char* out : {"", "C:\\NODIR\\OUT.CFG", "C:\\ADIR", "Q:\\OUT.CFG"}) {
        EXPECT_EQ(write_global_log_menu(out, "C:\\LOGS", "*.LOG", "PGVW", "footer", settings().keysep, work_).outcome,
                  GlobalLogOutcome::cannot_create)
            << out;
    }
    // A failed run must not make the missing folder or leave a file inside the directory that was
    // in the way.
    EXPECT_FALSE(drive_.exists("NODIR"));
    EXPECT_TRUE(fs::is_empty(fs::path(drive_.root()) / "ADIR"));
}

TEST_F(GlobalLogMenu, ExistingOutputIsEmptiedFirst) {
    // Much longer than the two lines written next, so bytes of the old file would show behind them
    // if it were overwritten without being emptied.
    drive_.write("OUT.CFG", std::string(5000, 'z'));
    ASSERT_EQ(write("C:\\NOWHERE"), GlobalLogOutcome::written);
    EXPECT_EQ(menu(), "Can't find GLOBAL LOG!!\t-\r\n          C:\\NOWHERE\\*.LOG\t-\r\n");
}

// The binary with a keyword file beside it and a GLOG switch.
class GlobalLogRun : public ::testing::Test {
protected:
    support::RunResult menugen(const std::vector<std::string>& args) {
        // The program is a process of its own, so it needs TZ=UTC passed to it for its times to
        // match those put_log sets. The other variables are marked unset to keep the values of the
        // machine running the tests out of the result.
        const std::map<std::string, std::string> env = {
            {"TMP", support::unset},   {"TEMP", support::unset},   {"PADDIR", support::unset},
            {"DLDIR", support::unset}, {"LOGDIR", support::unset}, {"LOGSTY", support::unset},
            {"TZ", "UTC"},
        };
        return support::run(drive_.install_menugen(), args, drive_.root(), env);
    }

    void put_log(const std::string& relative, size_t size, Stamp stamp) {
        drive_.write(relative, std::string(size, 'x'));
        set_mtime(drive_.root() + "/" + relative, stamp);
    }

    Drive drive_;
};

TEST_F(GlobalLogRun, SwitchInAnyPositionWritesTheMenu) {
    // The menu's own five settings carry the number 1, like the switch; a run that took another
    // number would find none of them. The key separator is shared and shows as '/' after each key.
    drive_.write("TOOLS/MENUGEN.DAT",
                 "@OUTFILE = C:\\MAIN.CFG\r\n"
                 "@GLOGDIR1 = C:\\GLOG\r\n"
                 "@GLOGPTN1 = *.TXT\r\n"
                 "@GLOGCFG1 = C:\\GLOG1.CFG\r\n"
                 "@GLOGVIEW1 = PEEK\r\n"
                 "@GLOGFOOT1 =logs\r\n"
                 "@KEYSEP =/\r\n");
    // The odd second 7 is shown as 6, which still leaves this file one step older than NEW.TXT.
    // SKIP.LOG is as new as NEW.TXT but does not match the pattern.
    put_log("GLOG/OLD.TXT", 600, {2001, 2, 3, 4, 5, 7});
    put_log("GLOG/NEW.TXT", 1536, {2001, 2, 3, 4, 5, 8});
    put_log("GLOG/SKIP.LOG", 10, {2001, 2, 3, 4, 5, 8});
    const std::string expected =
        ":main\r\n#x\t+1\r\n#y\t+1\r\n&c\r\n@v\tPEEK\r\n@g\tC:\\GLOG\\\r\n#f\tlogs\r\n&c\r\n"
        "#h\t\x81\x83 *.TXT \x81\x84 1\r\n"
        "0/ NEW.TXT |    2 K 101/02/03 04:05:08 \t@v @gNEW.TXT\r\n"
        "1/ OLD.TXT |    1 K 101/02/03 04:05:06 \t@v @gOLD.TXT\r\n";
    // The switch alone, behind another argument, and between two others in mixed case. In the last
    // set /glog0 follows, and the first global log switch must win.
    for (std::vector<std::string> args : {std::vector<std::string>{"/glog1"}, {"/Q", "-GLOG1"}, {"x", "/gLoG1", "/glog0"}}) {
        std::error_code ec;
        // Removes the menu of the round before, so that each set of arguments has to write its
        // own.
        fs::remove(fs::path(drive_.root()) / "GLOG1.CFG", ec);
        support::RunResult r = menugen(args);
        EXPECT_EQ(r.code, 0) << args.back() << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(drive_.read("GLOG1.CFG"), expected) << support::hex(drive_.read("GLOG1.CFG"));
        EXPECT_FALSE(drive_.exists("MAIN.CFG"));  // no full build
    }
}

// The keyword file has no @GLOGCFG1, so there is no file to write the menu to. A log that matches
// exists, which rules out an empty search as the reason; the run ends with 255 and prints nothing
// on either stream.
TEST_F(GlobalLogRun, EmptyOutputSettingEndsWith255) {
    drive_.write("TOOLS/MENUGEN.DAT",
                 "@GLOGDIR1 = C:\\GLOG\r\n"
                 "@GLOGPTN1 = *.TXT\r\n");
    put_log("GLOG/A.TXT", 10, {1994, 3, 5, 12, 34, 56});
    support::RunResult r = menugen({"/GLOG1"});
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

}  // namespace
