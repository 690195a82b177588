// The DOS backend's walk of the environment block (platform/dos/
// environment_block.cpp and environment.cpp), run on blocks laid out in an
// array that stands for the environment's segment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/dos/environment_block.h"
#include "platform/dos/runtime.h"

namespace {

// One 64 KB segment; the highest offset read tells whether the walk kept
// to the 32 KB an environment can hold.
unsigned char block[0x10000];
unsigned highest_read;

void lay(const std::string& bytes) {
    std::memset(block, 0, sizeof block);
    std::memcpy(block, bytes.data(), bytes.size());
    highest_read = 0;
}

std::string path_of_block() {
    const uint16_t at = dos::real::program_path_offset(0);
    if (at >= dos::real::environment_limit) return "(none)";
    return reinterpret_cast<const char*>(block + at);
}

}  // namespace

namespace dos::real {
uint16_t environment_segment() { return 0; }
uint8_t peek_byte(uint16_t, uint16_t offset) {
    if (offset > highest_read) highest_read = offset;
    return block[offset];
}
uint16_t peek_word(uint16_t segment, uint16_t offset) {
    return static_cast<uint16_t>(peek_byte(segment, offset) | peek_byte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}
void peek_bytes(uint16_t segment, uint16_t offset, void* to, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        static_cast<uint8_t*>(to)[i] = peek_byte(segment, static_cast<uint16_t>(offset + i));
}
uint16_t find_byte_far(uint16_t segment, uint16_t from, uint16_t limit, uint8_t value) {
    for (uint16_t at = from; at < limit; ++at)
        if (peek_byte(segment, at) == value) return at;
    return limit;
}
bool equal_far(uint16_t segment, uint16_t offset, const void* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        if (peek_byte(segment, static_cast<uint16_t>(offset + i)) != static_cast<const uint8_t*>(bytes)[i]) return false;
    return true;
}
}  // namespace dos::real

namespace {

using namespace std::string_literals;

struct PathCase {
    const char* what;
    std::string bytes;
    const char* path;
};

TEST(DosEnvironmentBlock, ProgramPathAfterTheStrings) {
    const PathCase cases[] = {
        {"strings, count 1, path", "PATH=A:\\\0COMSPEC=A:\\COMMAND.COM\0\0\1\0C:\\TOOLS\\MENUGEN.EXE\0"s,
         "C:\\TOOLS\\MENUGEN.EXE"},
        {"no strings, the empty string alone", "\0\1\0C:\\TSRGATE.EXE\0"s, "C:\\TSRGATE.EXE"},
        {"no strings, two NULs as DOSBox and FreeDOS give it", "\0\0\1\0C:\\TSRGATE.EXE\0"s, "C:\\TSRGATE.EXE"},
        {"a value with a 00 01 byte pair inside no string can hold", "A=\1\0\0\1\0C:\\P.EXE\0"s, "C:\\P.EXE"},
        {"before DOS 3: no count word", "A=1\0\0"s, "(none)"},
        {"count word 0", "A=1\0\0\0\0C:\\P.EXE\0"s, "(none)"},
        {"count word 2", "A=1\0\0\2\0C:\\P.EXE\0"s, "(none)"},
    };
    for (const PathCase& c : cases) {
        lay(c.bytes);
        EXPECT_EQ(path_of_block(), c.path) << c.what;
    }
}

TEST(DosEnvironmentBlock, LookUpByExactName) {
    lay("PATH=A:\\;C:\\BIN\0EMPTY=\0lower=x\0\0\1\0C:\\P.EXE\0"s);
    char buffer[16];
    dos::Result<uint16_t> r = dos::get_environment("PATH", buffer, sizeof buffer - 1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 10);
    EXPECT_STREQ(buffer, "A:\\;C:\\BIN");
    r = dos::get_environment("PATH", buffer, 4);
    EXPECT_EQ(r.value, 10);  // the whole length, the copy cut at its room
    EXPECT_STREQ(buffer, "A:\\;");
    r = dos::get_environment("EMPTY", buffer, sizeof buffer - 1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(dos::get_environment("LOWER", buffer, 8).error, dos::Error::file_not_found);
    EXPECT_EQ(dos::get_environment("PAT", buffer, 8).error, dos::Error::file_not_found);
    // The program path after the list is no variable.
    EXPECT_EQ(dos::get_environment("C:\\P.EXE", buffer, 8).error, dos::Error::file_not_found);

    for (const std::string& empty : {"\0\1\0C:\\A=B\0"s, "\0\0\1\0C:\\A=B\0"s}) {
        lay(empty);
        EXPECT_EQ(dos::get_environment("C:\\A", buffer, 8).error, dos::Error::file_not_found);
    }
}

// A block whose strings do not end inside 32 KB is damaged: nothing past
// the limit is read, there is no program path, and a value that runs to
// the limit is cut there.
TEST(DosEnvironmentBlock, NothingReadPastThirtyTwoKilobytes) {
    std::string endless(0x9000, 'A');
    lay(endless);
    EXPECT_EQ(path_of_block(), "(none)");
    EXPECT_LT(highest_read, 0x8000u);
    char buffer[8];
    EXPECT_EQ(dos::get_environment("AAAA", buffer, 7).error, dos::Error::file_not_found);
    EXPECT_LT(highest_read, 0x8000u);

    lay("X=" + std::string(0x9000, 'v'));
    dos::Result<uint16_t> r = dos::get_environment("X", buffer, 7);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 0x8000 - 2);
    EXPECT_STREQ(buffer, "vvvvvvv");
    EXPECT_LT(highest_read, 0x8000u);

    // The last string ends on the limit's last byte: no room for a count,
    // and the value stops before that NUL.
    lay("X=" + std::string(0x8000 - 3, 'v'));
    EXPECT_EQ(path_of_block(), "(none)");
    EXPECT_LT(highest_read, 0x8000u);
    r = dos::get_environment("X", buffer, 7);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 0x8000 - 3);
    EXPECT_LT(highest_read, 0x8000u);
}

}  // namespace
