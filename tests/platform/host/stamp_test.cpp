// Date and time words from and to the host's modification time.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "platform/host/host_files.h"
#include "tests/platform/host/platform_support.h"
#include "tests/utc_time.h"

namespace {

using dos::FileStamp;
using dos::host::stamp_from_time;
using dos::host::time_from_stamp;

using test_time::utc;

// A zone with summer time, written out so that no zone database is needed.
constexpr const char* central_europe = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* japan = "JST-9";

struct WordsCase {
    const char* zone;
    time_t when;
    uint16_t time;
    uint16_t date;
};

class Stamps : public platform_test::HostTest {
protected:
    // Makes the host file `name` of one byte in the scratch folder, which is
    // drive C:, gives it the modification time `when` and opens `dos_path`.
    dos::Result<dos::Handle> open_dated(const char* name, struct timespec when, const char* dos_path,
                                        dos::Access access) {
        make_file(name, "x");
        struct timespec times[2] = {{0, UTIME_OMIT}, when};
        EXPECT_EQ(utimensat(AT_FDCWD, at(name).c_str(), times, 0), 0);
        set_variable("DOSDRIVE_C", root());
        return dos::open_file(dos_path, access);
    }
};

TEST_F(Stamps, HostTimeAsDosWords) {
    const WordsCase cases[] = {
        {"UTC0", utc(2026, 12, 20, 1, 47, 6), 0x0DE3, 0x5D94},
        {"UTC0", utc(2026, 12, 20, 1, 47, 7), 0x0DE3, 0x5D94},  // odd second truncated
        {"UTC0", utc(2030, 7, 15, 23, 59, 59), 0xBF7D, 0x64EF},
        {japan, utc(2030, 7, 15, 23, 59, 59), 0x477D, 0x64F0},  // 08:59:58 the next day
        {central_europe, utc(2026, 12, 20, 0, 47, 6), 0x0DE3, 0x5D94},
        {central_europe, utc(2026, 7, 1, 10, 0, 0), 0x6000, 0x5CE1},  // 12:00 summer time
        {"UTC0", utc(1980, 1, 1, 0, 0, 0), 0x0000, 0x0021},
        {"UTC0", utc(2107, 12, 31, 23, 59, 59), 0xBF7D, 0xFF9F},
        // Out of the 7-bit year range: wraps as DOSBox shows it.
        {"UTC0", utc(1975, 6, 1, 0, 0, 0), 0x0000, 0xF6C1},
        {"UTC0", utc(2108, 1, 1, 0, 0, 0), 0x0000, 0x0021},
    };
    for (const WordsCase& c : cases) {
        set_zone(c.zone);
        FileStamp s = stamp_from_time(c.when);
        EXPECT_EQ(s.time, c.time) << c.zone << " " << c.when;
        EXPECT_EQ(s.date, c.date) << c.zone << " " << c.when;
    }
}

TEST_F(Stamps, DosWordsAsHostTime) {
    const WordsCase cases[] = {
        {"UTC0", utc(2026, 12, 20, 1, 47, 6), 0x0DE3, 0x5D94},
        {japan, utc(2030, 7, 15, 23, 59, 58), 0x477D, 0x64F0},
        {central_europe, utc(2026, 12, 20, 0, 47, 6), 0x0DE3, 0x5D94},
        {central_europe, utc(2026, 7, 1, 10, 0, 0), 0x6000, 0x5CE1},
        {"UTC0", utc(2107, 12, 31, 23, 59, 58), 0xBF7D, 0xFF9F},
        // Fields out of range are carried over as mktime does: month 13.
        {"UTC0", utc(2027, 1, 5, 0, 0, 0), 0x0000, (46 << 9) | (13 << 5) | 5},
    };
    for (const WordsCase& c : cases) {
        set_zone(c.zone);
        EXPECT_EQ(time_from_stamp(FileStamp{c.time, c.date}), c.when) << c.zone;
    }
}

TEST_F(Stamps, SetOnAHandleSurvivesClose) {
    for (const char* zone : {"UTC0", central_europe}) {
        set_zone(zone);
        set_variable("DOSDRIVE_C", root());
        dos::Result<dos::Handle> out = dos::create_file("C:\\MENU.CFG");
        ASSERT_TRUE(out.ok());
        ASSERT_TRUE(dos::write_file(out.value, "text", 4).ok());
        const FileStamp wanted{0x0DE3, 0x5D94};
        ASSERT_TRUE(dos::set_file_stamp(out.value, wanted).ok());
        dos::Result<FileStamp> now = dos::get_file_stamp(out.value);
        ASSERT_TRUE(now.ok());
        EXPECT_EQ(now.value.time, wanted.time);
        EXPECT_EQ(now.value.date, wanted.date);
        ASSERT_TRUE(dos::close_file(out.value).ok());

        struct stat st;
        ASSERT_EQ(stat(at("MENU.CFG").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, time_from_stamp(wanted));
        EXPECT_EQ(st.st_size, 4);

        // Opened for reading only, as the rebuild does when it stamps.
        dos::Result<dos::Handle> in = dos::open_file("C:\\MENU.CFG", dos::Access::read);
        ASSERT_TRUE(in.ok());
        now = dos::get_file_stamp(in.value);
        ASSERT_TRUE(now.ok());
        EXPECT_EQ(now.value.time, wanted.time);
        EXPECT_EQ(now.value.date, wanted.date);
        const FileStamp other{0x477D, 0x64F0};
        ASSERT_TRUE(dos::set_file_stamp(in.value, other).ok());
        ASSERT_TRUE(dos::close_file(in.value).ok());
        ASSERT_EQ(stat(at("MENU.CFG").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, time_from_stamp(other));
    }
}

TEST_F(Stamps, OddSecondsOnDiskReadAsTheEvenSecondBefore) {
    set_zone("UTC0");
    dos::Result<dos::Handle> in =
        open_dated("LOG_", {utc(2026, 12, 20, 1, 47, 7), 900000000}, "C:\\log_", dos::Access::read);
    ASSERT_TRUE(in.ok());
    dos::Result<FileStamp> s = dos::get_file_stamp(in.value);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.value.time, 0x0DE3);
    EXPECT_EQ(s.value.date, 0x5D94);
    ASSERT_TRUE(dos::close_file(in.value).ok());
}

// The stamp an open found holds only until the handle writes: then the
// file has the time of the write.
TEST_F(Stamps, AWriteGivesTheFileANewStamp) {
    set_zone("UTC0");
    dos::Result<dos::Handle> file =
        open_dated("OLD.CFG", {utc(1995, 6, 1, 10, 0, 0), 0}, "C:\\OLD.CFG", dos::Access::read_write);
    ASSERT_TRUE(file.ok());
    dos::Result<FileStamp> before = dos::get_file_stamp(file.value);
    ASSERT_TRUE(before.ok());
    EXPECT_EQ(before.value.date, (15 << 9) | (6 << 5) | 1);
    EXPECT_EQ(before.value.time, 10 << 11);
    ASSERT_TRUE(dos::write_file(file.value, "y", 1).ok());
    dos::Result<FileStamp> after = dos::get_file_stamp(file.value);
    ASSERT_TRUE(after.ok());
    EXPECT_GT(after.value.date >> 9, 15);  // this year, not 1995
    ASSERT_TRUE(dos::close_file(file.value).ok());
}

}  // namespace
