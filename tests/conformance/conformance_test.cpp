// The conformance table (cases.h) against the backend this binary links:
// one test per case, each on a fresh world.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/conformance/cases.h"
#include "tests/conformance/runner.h"
#include "tests/conformance/world.h"

namespace {

using conformance::cases;
using conformance::case_count;

// Cases such as create, remove and rename change the world, so it is laid out before each test and
// taken down after it, also when an expectation fails.
class Conformance : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override { conformance::lay_out_world(); }
    void TearDown() override { conformance::remove_world(); }
};

TEST_P(Conformance, GivesTheOutcome) {
    const conformance::Case& c = cases[GetParam()];
    char got[conformance::outcome_room + 1];
    conformance::run_case(c, got);
    EXPECT_EQ(std::string(got), c.want) << c.path;
}

// The range is half-open, so the indices run from 0 to case_count - 1. The case's name becomes
// part of the test's name, for which GoogleTest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CONFORMANCE_BACKEND, Conformance, ::testing::Range<size_t>(0, case_count),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(cases[info.param].name); });

TEST(ConformanceTable, KernelAnswersNameTheirReason) {
    std::set<std::string> names;
    for (size_t i = 0; i < case_count; ++i) {
        const conformance::Case& c = cases[i];
        EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
        // Checked one way only: a quirk without a kernel answer passes.
        if (c.dosbox || c.freedos) {
            EXPECT_NE(c.quirk, conformance::Quirk::none) << c.name;
        }
        if (c.dosbox) {
            // Null already means `want`, so an answer equal to it fails.
            EXPECT_STRNE(c.dosbox, c.want) << c.name;
        }
        if (c.freedos) {
            EXPECT_STRNE(c.freedos, c.want) << c.name;
        }
    }
}

}  // namespace
