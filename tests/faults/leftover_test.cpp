// Folders under the names of a menu file's pair on the in-memory backend,
// with and without a one-step replacement: neither stops a run. A folder
// under the new file's name makes the menu file be written in place; one
// under the old file's name, where the renames of DOS would set the old
// file aside, makes the old file be deleted right before the new one takes
// its name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/inmemory/inmemory.h"
#include "tests/faults/scenarios.h"

namespace {

namespace w = dos::inmemory;
using namespace faults;

TEST(Leftovers, FoldersUnderThePairNeitherStopARun) {
    for (bool one_step : {false, true}) {
        for (const Scenario& s : scenarios) {
            SCOPED_TRACE(std::string(s.name) + (one_step ? ", replaced in one step" : ", replaced by renames"));
            w::reset();
            s.lay_out();
            ASSERT_EQ(run_scenario(s), 0);
            const std::optional<std::string> fresh = w::file(s.output);
            for (char mark : {'$', '~'}) {
                SCOPED_TRACE(std::string("a folder under the name with ") + mark);
                w::reset();
                w::set_one_step_replace(one_step);
                s.lay_out();
                w::add_folder(beside(s.output, mark));
                EXPECT_EQ(run_scenario(s), 0) << w::console_output(dos::stderr_handle);
                EXPECT_EQ(w::file(s.output), fresh);
                EXPECT_FALSE(w::file(beside(s.output, mark == '$' ? '~' : '$')));
            }
        }
    }
}

// Where the renames have nowhere to set the old file aside and the rename
// of the new one fails after the old one was deleted, the new file, whole,
// keeps its own name, and the run reports the failure.
TEST(Leftovers, ANewFileWithNowhereToGoKeepsItsName) {
    const Scenario& s = scenarios[0];
    w::reset();
    s.lay_out();
    ASSERT_EQ(run_scenario(s), 0);
    const std::optional<std::string> fresh = w::file(s.output);
    w::reset();
    s.lay_out();
    w::add_folder(beside(s.output, '~'));
    w::inject(w::Kind::rename, w::Fault::fail, 1);
    EXPECT_EQ(run_scenario(s), 2);
    EXPECT_FALSE(w::file(s.output));
    EXPECT_EQ(w::file(beside(s.output, '$')), fresh);
}

}  // namespace
