// A power cut (or a reset, or a kill) at every moment of whole MENUGEN
// runs: for every N up to the number of changes a clean run makes to the
// disk, the disk keeps the first N and no more. Where the platform replaces
// a file in one step, as the host does, the menu file is then at once the
// one before or the whole new one. Where it has no such step, as DOS has
// none, the old file may for that moment wait aside beside the whole new
// one, with no menu file; the next run that comes to the menu file puts it
// back first, so that after that run, however it ends (here on a full
// disk), the menu file is again the one before or the whole new one. A run
// after it with room writes the whole new one and leaves nothing beside it.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/inmemory/inmemory.h"
#include "tests/faults/scenarios.h"

namespace {

namespace w = dos::inmemory;
using namespace faults;

bool stamped_by_the_log(const Scenario& s) {
    const std::optional<dos::FileStamp> stamp = w::stamp_of(s.output);
    return stamp && stamp->date == log_stamp.date && stamp->time == log_stamp.time;
}

TEST(PowerCut, AtEveryChangeOfEveryScenario) {
    unsigned points = 0;
    unsigned without_menu_file = 0;
    for (bool one_step : {false, true}) {
        for (const Scenario& s : scenarios) {
            SCOPED_TRACE(std::string(s.name) + (one_step ? ", replaced in one step" : ", replaced by renames"));
            w::reset();
            w::set_one_step_replace(one_step);
            s.lay_out();
            ASSERT_EQ(run_scenario(s), 0);
            const std::optional<std::string> fresh = w::file(s.output);
            ASSERT_TRUE(fresh && *fresh != old_menu);
            const unsigned changes = w::changes_made();
            for (unsigned kept = 0; kept <= changes; ++kept) {
                SCOPED_TRACE("the power cut after " + std::to_string(kept) + " of " + std::to_string(changes) +
                             " changes");
                ++points;
                w::reset();
                w::set_one_step_replace(one_step);
                s.lay_out();
                w::cut_power_after(kept);
                (void)run_scenario(s);
                w::restore_power();
                const std::optional<std::string> after_cut = w::file(s.output);
                if (!after_cut) {
                    ++without_menu_file;
                    EXPECT_FALSE(one_step) << "no menu file";
                    EXPECT_EQ(w::file(beside(s.output, '~')), old_menu) << "no old file aside either";
                    EXPECT_EQ(w::file(beside(s.output, '$')), fresh) << "no whole new file beside it";
                } else {
                    EXPECT_TRUE(after_cut == old_menu || after_cut == fresh) << *after_cut;
                    if (after_cut == fresh && s.args.size() == 3) {
                        EXPECT_TRUE(stamped_by_the_log(s));
                    }
                }

                w::set_disk_full(true);
                (void)run_scenario(s);
                w::set_disk_full(false);
                EXPECT_EQ(w::file(s.output), after_cut ? after_cut : old_menu)
                    << "a failing run after the cut left another menu file";

                EXPECT_EQ(run_scenario(s), 0);
                EXPECT_EQ(w::file(s.output), fresh);
                if (s.args.size() == 3) {
                    EXPECT_TRUE(stamped_by_the_log(s));
                }
                EXPECT_FALSE(w::file(beside(s.output, '$'))) << "the new file was left beside the menu file";
                // A rebuild that finds its file up to date writes nothing and
                // so clears nothing away: an old file a cut left aside after
                // the new one had its name stays until a run writes the file.
                const bool up_to_date = s.args.size() == 3 && after_cut == fresh;
                if (!up_to_date) {
                    EXPECT_FALSE(w::file(beside(s.output, '~'))) << "the old file was left aside";
                }
            }
        }
    }
    // The renames of DOS leave a moment without a menu file in each
    // scenario, which the sweep must have met.
    EXPECT_GE(without_menu_file, 3u);
    std::cout << "power cut points: " << points << ", " << without_menu_file << " of them with no menu file\n";
}

}  // namespace
