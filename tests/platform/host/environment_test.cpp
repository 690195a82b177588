// The environment by exact name, and the plain heap service.
#include <cstring>

#include "tests/platform/host/platform_support.h"

namespace {

using dos::Error;

// Adds nothing to HostTest; its own name only groups the environment tests, which set and clear
// host variables through the base class.
class Environment : public platform_test::HostTest {};

TEST_F(Environment, ValueLengthAndCut) {
    set_variable("NAVTEST_VALUE", "C:\\KITE\\LOG");
    char buffer[32];
    // The fill of 'x' marks bytes the call has not touched, which the check on buffer[5] below
    // depends on.
    std::memset(buffer, 'x', sizeof buffer);
    dos::Result<uint16_t> r = dos::get_environment("NAVTEST_VALUE", buffer, sizeof buffer - 1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 11);
    EXPECT_STREQ(buffer, "C:\\KITE\\LOG");

    std::memset(buffer, 'x', sizeof buffer);
    // Room counts characters without the NUL: with 4, the copy fills buffer[0] to buffer[3], the
    // NUL goes to buffer[4], and buffer[5] must stay as it was.
    r = dos::get_environment("NAVTEST_VALUE", buffer, 4);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 11);  // the whole length, though the copy was cut
    EXPECT_STREQ(buffer, "C:\\K");
    EXPECT_EQ(buffer[5], 'x');  // nothing past room + 1 bytes

    // Even with room 0 one byte is written, the closing NUL.
    r = dos::get_environment("NAVTEST_VALUE", buffer, 0);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 11);
    EXPECT_STREQ(buffer, "");
}

TEST_F(Environment, EmptyAndUndefined) {
    set_variable("NAVTEST_EMPTY", "");
    char buffer[8] = "junk";
    dos::Result<uint16_t> r = dos::get_environment("NAVTEST_EMPTY", buffer, 7);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 0);
    EXPECT_STREQ(buffer, "");

    // Junk goes back in because the buffer is already empty here; only then does the empty string
    // below show that a failed lookup clears it.
    std::strcpy(buffer, "junk");
    clear_variable("NAVTEST_VALUE");
    r = dos::get_environment("NAVTEST_VALUE", buffer, 7);
    EXPECT_EQ(r.error, Error::file_not_found);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(dos::get_environment("", buffer, 7).error, Error::file_not_found);
    EXPECT_EQ(dos::get_environment(nullptr, buffer, 7).error, Error::file_not_found);
}

TEST_F(Environment, NamesAreComparedExactly) {
    set_variable("NAVTEST_VALUE", "x");
    char buffer[8];
    EXPECT_EQ(dos::get_environment("navtest_value", buffer, 7).error, Error::file_not_found);
    // One letter short of the defined name, so a match by prefix would be caught.
    EXPECT_EQ(dos::get_environment("NAVTEST_VALU", buffer, 7).error, Error::file_not_found);
}

TEST(Memory, BlocksComeAndGo) {
    void* block = dos::allocate_memory(4001);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0, 4001);
    dos::free_memory(block);
    // A request for zero bytes still gives a pointer that is not null and is freed like the
    // others.
    void* empty = dos::allocate_memory(0);
    EXPECT_NE(empty, nullptr);
    dos::free_memory(empty);
    dos::free_memory(nullptr);
}

}  // namespace
