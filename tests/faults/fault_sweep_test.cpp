// Fault injection over whole MENUGEN runs: a full build of the example
// drive, a single-forum rebuild after a stale up-to-date test, and a global
// log menu of two pages, each replacing a menu file of an earlier run, both
// where the platform replaces a file in one step and where it does not. For
// every kind of service and every N up to the number of such calls a clean
// run makes, the Nth call fails (or, for reads and writes, moves half of
// its bytes), and the run must end in one of the outcomes listed for that
// kind, with its message, giving back every heap block, and never with exit
// code 0 when part of a menu was lost. A run that fails leaves the earlier
// menu file whole, and no run leaves its new file behind.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "platform/inmemory/inmemory.h"
#include "tests/faults/scenarios.h"

namespace {

namespace w = dos::inmemory;
using w::Fault;
using w::Kind;
using namespace faults;

struct Outcome {
    int code;
    std::string out;
    std::string err;
    std::optional<std::string> file;
    bool lost;
    std::optional<dos::FileStamp> stamp;
    bool new_left;  // the new file is still beside the menu file
    bool old_left;  // so is the old one, kept aside
};

Outcome run(const Scenario& s, Kind kind, Fault fault, unsigned nth, bool one_step) {
    w::reset();
    w::set_one_step_replace(one_step);
    s.lay_out();
    w::inject(kind, fault, nth);
    const int code = run_scenario(s);
    return Outcome{code,
                   w::console_output(dos::stdout_handle),
                   w::console_output(dos::stderr_handle),
                   w::file(s.output),
                   w::write_lost(s.output),
                   w::stamp_of(s.output),
                   w::file(beside(s.output, '$')).has_value(),
                   w::file(beside(s.output, '~')).has_value()};
}

bool ends_with_line(const std::string& text, const std::string& line) {
    std::string want = line + "\r\n";
    return text.size() >= want.size() && text.compare(text.size() - want.size(), want.size(), want) == 0;
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// What a fault of one kind may lead to: the exit codes allowed, and the
// message each of them comes with.
void check_outcome(const Scenario& s, const Outcome& clean, Kind kind, Fault fault, unsigned nth, const Outcome& r) {
    SCOPED_TRACE(std::string(s.name) + ": " + w::kind_name(kind) + (fault == Fault::fail ? " fails" : " short") +
                 " at call " + std::to_string(nth));
    EXPECT_EQ(w::blocks_held(), 0u) << "a heap block was not given back";
    std::set<int> allowed;
    switch (kind) {
    // Every block of a menu run is needed, but the global log's output block
    // only saves writes: without it the menu is the same (checked below).
    case Kind::allocate: allowed = s.global_log ? std::set<int>{0, 255} : std::set<int>{255}; break;
    case Kind::open: allowed = {0, 1}; break;       // a missing log goes on; the keyword or companion file ends it
    // The menu file is written in place, as no new file can be made beside
    // it.
    case Kind::create: allowed = {0}; break;
    case Kind::read: allowed = fault == Fault::fail ? std::set<int>{3} : std::set<int>{0}; break;
    case Kind::write: allowed = {0, 2}; break;      // a console message is lost; a menu file is not whole
    case Kind::find_first:
    case Kind::find_next: allowed = {3}; break;
    // The old file, kept aside, cannot be cleared away after the new one
    // took its name; or one left by an earlier run cannot be cleared away
    // before, and the new file is not put in place.
    case Kind::remove: allowed = {0, 2}; break;
    // Neither file can change its name: the old one stays.
    case Kind::rename: allowed = {2}; break;
    }
    EXPECT_FALSE(r.new_left) << "the new file was left beside the menu file";
    if (r.old_left) {
        EXPECT_TRUE(kind == Kind::remove && r.code == 0) << "the old file was left aside";
    }
    if (r.code != 0) {
        EXPECT_EQ(r.file, old_menu) << "a failed run did not leave the menu file before it whole";
    }
    EXPECT_TRUE(allowed.count(r.code)) << "exit code " << r.code << "\nstderr: " << r.err;

    switch (r.code) {
    case 0:
        // Nothing of the menu is lost, and the run came to its end.
        EXPECT_FALSE(r.lost);
        if (s.full_build && kind != Kind::write) {
            EXPECT_NE(r.err.find(" End!!\r\n"), std::string::npos) << r.err;
        }
        if (kind == Kind::create || kind == Kind::write || kind == Kind::allocate || kind == Kind::remove) {
            EXPECT_EQ(r.file, clean.file);
        }
        // Only a file written whole carries the log's stamp.
        if (r.stamp && r.stamp->date == log_stamp.date && r.stamp->time == log_stamp.time) {
            EXPECT_FALSE(r.lost);
        }
        break;
    case 1:
        // The keyword file cannot be opened, and says so; a companion file
        // that exists but cannot be opened ends the run without a word: what
        // it said before is what the clean run says up to there.
        EXPECT_TRUE(r.err == "can't open C:\\TOOLS\\MENUGEN.DAT!!\r\n" ||
                    starts_with(clean.err, r.err))
            << r.err;
        EXPECT_EQ(r.err.find(" End!!"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        break;
    case 2:
        EXPECT_TRUE(ends_with_line(r.err, std::string("can't write ") + s.output + "!!") ||
                    ends_with_line(r.err, "can't write the menu to standard output!!"))
            << r.err;
        EXPECT_EQ(r.err.find(" End!!"), std::string::npos) << r.err;
        break;
    case 3: {
        // The last line names the input: a file the run reads, or the
        // pattern of the search that broke off.
        size_t at = r.err.rfind("can't read ");
        ASSERT_NE(at, std::string::npos) << r.err;
        ASSERT_TRUE(ends_with_line(r.err, r.err.substr(at, r.err.size() - at - 2))) << r.err;
        std::string line = r.err.substr(at + 11, r.err.size() - at - 13);
        ASSERT_GE(line.size(), 2u) << r.err;
        EXPECT_EQ(line.substr(line.size() - 2), "!!") << r.err;
        std::string input = line.substr(0, line.size() - 2);
        if (kind == Kind::read) EXPECT_TRUE(w::file(input)) << input;
        else EXPECT_NE(input.find_first_of("*?"), std::string::npos) << input;
        EXPECT_EQ(r.err.find(" End!!"), std::string::npos) << r.err;
        break;
    }
    case 255:
        EXPECT_EQ(r.out.substr(r.out.size() < 15 ? 0 : r.out.size() - 15), "Fail malloc!!\r\n");
        break;
    }
    // A stamp is given only by a rebuild that ended well.
    if (r.code != 0 && r.stamp) {
        EXPECT_FALSE(r.stamp->date == log_stamp.date && r.stamp->time == log_stamp.time);
    }
}

TEST(FaultSweep, EveryCallOfEveryKindInEveryScenario) {
    unsigned points = 0;
    for (bool one_step : {false, true}) {
        for (const Scenario& s : scenarios) {
            SCOPED_TRACE(one_step ? "replaced in one step" : "replaced by renames");
            Outcome clean = run(s, Kind::open, Fault::fail, 0, one_step);
            ASSERT_EQ(clean.code, 0) << s.name << "\n" << clean.err;
            ASSERT_TRUE(clean.file) << s.name;
            ASSERT_FALSE(clean.file->empty()) << s.name;
            unsigned counts[w::kind_count];
            std::cout << s.name << (one_step ? ", replaced in one step:" : ":");
            for (int k = 0; k < w::kind_count; ++k) {
                counts[k] = w::calls(static_cast<Kind>(k));
                std::cout << " " << w::kind_name(static_cast<Kind>(k)) << " " << counts[k];
            }
            std::cout << "\n";
            if (std::string(s.name) == "rebuild") {
                ASSERT_TRUE(clean.stamp);
                EXPECT_EQ(clean.stamp->date, log_stamp.date);
                EXPECT_EQ(clean.stamp->time, log_stamp.time);
            }
            for (int k = 0; k < w::kind_count; ++k) {
                Kind kind = static_cast<Kind>(k);
                bool has_short = kind == Kind::read || kind == Kind::write;
                for (Fault fault : {Fault::fail, Fault::short_count}) {
                    if (fault == Fault::short_count && !has_short) continue;
                    for (unsigned nth = 1; nth <= counts[k]; ++nth) {
                        Outcome r = run(s, kind, fault, nth, one_step);
                        ASSERT_TRUE(w::fault_struck());
                        check_outcome(s, clean, kind, fault, nth, r);
                        ++points;
                    }
                }
            }
        }
    }
    // Every kind was reached somewhere: the sweep is not empty.
    EXPECT_GT(points, 100u);
    std::cout << "fault points: " << points << "\n";
}

}  // namespace
