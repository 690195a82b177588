// The text routines and the formatter, at and around their limits. Each
// buffer is followed by a canary that must survive.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "common/format.h"
#include "common/streams.h"
#include "common/text.h"

namespace {

struct Guarded {
    char bytes[16];
    char canary[4];
    Guarded() {
        std::memset(bytes, 'x', sizeof bytes);
        std::memcpy(canary, "CAN", 4);
    }
    bool canary_intact() const { return std::memcmp(canary, "CAN", 4) == 0; }
};

struct CopyCase {
    const char* src;
    size_t room;
    size_t limit;  // copy_at_most's n; (size_t)-1 for plain copy
    const char* expect;
};

TEST(TextCopy, RoomsBelowAtAndOver) {
    const size_t whole = static_cast<size_t>(-1);
    const CopyCase cases[] = {
        {"abc", 0, whole, ""},          // room 0: only the terminator
        {"abc", 2, whole, "ab"},        // one over: cut
        {"abc", 3, whole, "abc"},       // exactly full
        {"abc", 15, whole, "abc"},      // below the room
        {"", 5, whole, ""},
        {"abcdef", 15, 4, "abcd"},      // at most n
        {"abcdef", 3, 4, "abc"},        // the room is smaller than n
        {"\x82\xa0\x82\xa2", 15, 3, "\x82\xa0\x82"},  // cut inside a double-byte character
    };
    for (const CopyCase& c : cases) {
        Guarded g;
        char* end = c.limit == whole ? text::copy(g.bytes, c.room, c.src)
                                     : text::copy_at_most(g.bytes, c.room, c.src, c.limit);
        EXPECT_STREQ(g.bytes, c.expect) << c.src << " room " << c.room;
        EXPECT_EQ(end, g.bytes + std::strlen(c.expect));
        EXPECT_TRUE(g.canary_intact());
    }
}

TEST(TextAppend, StopsAtTheRoom) {
    struct Case {
        const char* start;
        const char* tail;
        size_t room;
        const char* expect;
    } cases[] = {
        {"ab", "cd", 15, "abcd"},
        {"ab", "cd", 4, "abcd"},   // exactly full
        {"ab", "cd", 3, "abc"},    // one over
        {"abc", "d", 3, "abc"},    // already full
        {"", "", 0, ""},
    };
    for (const Case& c : cases) {
        Guarded g;
        std::strcpy(g.bytes, c.start);
        char* end = text::append(g.bytes, c.room, c.tail);
        EXPECT_STREQ(g.bytes, c.expect);
        EXPECT_EQ(end, g.bytes + std::strlen(c.expect));
        EXPECT_TRUE(g.canary_intact());
    }
}

TEST(FixedTextType, ReportsACut) {
    FixedText<3> t{};
    EXPECT_TRUE(t.assign("abc"));
    EXPECT_FALSE(t.assign("abcd"));
    EXPECT_STREQ(t.c_str(), "abc");
    t.assign("a");
    EXPECT_TRUE(t.append("bc"));
    EXPECT_FALSE(t.append("d"));
    t.assign_first_byte("");
    EXPECT_TRUE(t.empty());
    t.assign_first_byte("xyz");
    EXPECT_STREQ(t.c_str(), "x");
}

TEST(TextUpperCase, PassesOverDoubleByteCharacters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"forum", "FORUM"},
        {"@glogDir0", "@GLOGDIR0"},
        {"a\x82\x61z", "A\x82\x61Z"},      // trail byte 61h ('a') stays
        {"\x81\x5c" "a", "\x81\x5c" "A"},  // lead 81h, trail 5Ch
        {"\xe0\x61x", "\xe0\x61X"},        // lead E0h
        {"\xa0" "a", "\xa0" "A"},          // A0h is no lead byte (half-width kana range)
        {"ab\x9f", "AB\x9f"},              // lead byte at the very end stops
        {"\xfd" "a", "\xfd" "A"},          // FDh is no lead byte
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        text::upper_case(s.data());
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(TextBackslash, LooksAtTheLastByteOnly) {
    struct Case {
        const char* in;
        size_t room;
        const char* added;
        const char* removed;
    } cases[] = {
        {"", 5, "\\", ""},
        {"C:", 5, "C:\\", "C:"},
        {"C:\\", 5, "C:\\", "C:"},
        {"C:\\TMP\\\\", 15, "C:\\TMP\\\\", "C:\\TMP\\"},
        {"\x95\x5c", 5, "\x95\x5c", "\x95"},  // the second byte of a kanji counts
        {"ABC", 3, "ABC", "ABC"},            // no room left for the backslash
    };
    for (const Case& c : cases) {
        Guarded g;
        std::strcpy(g.bytes, c.in);
        text::add_trailing_backslash(g.bytes, c.room);
        EXPECT_STREQ(g.bytes, c.added);
        std::strcpy(g.bytes, c.in);
        text::remove_trailing_backslash(g.bytes);
        EXPECT_STREQ(g.bytes, c.removed);
        EXPECT_TRUE(g.canary_intact());
    }
}

TEST(TextNumber, ReadsAsTheCLibrary) {
    struct Case {
        const char* in;
        long value;
    } cases[] = {{"   1", 1}, {"  12", 12}, {" 3  ", 3}, {"\t-4x", -4}, {"+7", 7}, {"", 0},
                 {"ab", 0},   {"  - 1", 0}, {"99999999999", 0x7FFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(text::to_long(c.in), c.value) << c.in;
}

TEST(TextFind, PlainByteSearch) {
    EXPECT_STREQ(text::find("abcabc", "ca"), "cabc");
    EXPECT_EQ(text::find("abc", "abcd"), nullptr);
    EXPECT_STREQ(text::find("abc", ""), "abc");
    EXPECT_TRUE(text::equal_ignoring_case("Split", "SPLIT"));
    EXPECT_FALSE(text::equal_ignoring_case("SPLITX", "SPLIT"));
    EXPECT_FALSE(text::equal_ignoring_case("SPLIT", "SPLITX"));
    EXPECT_TRUE(text::equal_ignoring_case("", ""));
    // Bytes one case bit apart that are no letters: '[' and '{', '@' and
    // '`', a blank and the end.
    EXPECT_FALSE(text::equal_ignoring_case("a[", "A{"));
    EXPECT_FALSE(text::equal_ignoring_case("@", "`"));
    EXPECT_FALSE(text::equal_ignoring_case("A", "A "));
}

// A text-mode stream's bytes as they reach the handle, through a buffer of
// every small capacity, whatever the pieces: each line feed once as CR LF,
// the disk form as it is, nothing lost where a piece or a CR LF runs over
// the buffer's end.
TEST(TextOutputStream, LineFeedsBecomeCrLfAcrossEveryBufferEnd) {
    struct Piece {
        enum Kind { bytes, text, character, disk } kind;
        const char* s;
    };
    const Piece pieces[] = {
        {Piece::bytes, "ab\n"},         {Piece::text, "\n"},          {Piece::character, "\n"},
        {Piece::bytes, "0123456789\nxy"}, {Piece::character, "z"},      {Piece::disk, "\r\n#k\r\n"},
        {Piece::text, "a long line of text\nand its end\n"},          {Piece::bytes, ""},
        {Piece::bytes, "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"}, {Piece::text, "x"},
        {Piece::bytes, "no line feed at all in a longer piece"},        {Piece::character, "\0"},
    };
    std::string expected;
    for (const Piece& p : pieces)
        for (const char* c = p.s; *c; ++c) expected += (*c == '\n' && p.kind != Piece::disk) ? "\r\n" : std::string(1, *c);
    for (uint16_t capacity = 1; capacity <= 20; ++capacity) {
        char buffer[20];
        testing::internal::CaptureStdout();
        TextOutput out;
        out.open(dos::stdout_handle, buffer, capacity);
        for (const Piece& p : pieces) {
            switch (p.kind) {
            case Piece::bytes: out.write_bytes(p.s, std::strlen(p.s)); break;
            case Piece::text: out.write(p.s); break;
            case Piece::character: out.write_char(p.s[0]); break;
            case Piece::disk: out.write_disk_form(p.s, std::strlen(p.s)); break;
            }
        }
        out.flush();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected) << "capacity " << capacity;
        EXPECT_FALSE(out.failed());
    }
}

// The lines a text-mode stream gives back of `bytes`, read `max` bytes at
// most a call, as a DOS C runtime reads them: a CR right before a line feed
// goes, any other CR stays, Ctrl-Z ends the text, and a line ends after its
// line feed.
std::vector<std::string> text_mode_lines(const std::string& bytes, size_t max) {
    std::string text;
    for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t n = 0;
        while (n < max && at + n < text.size() && (n == 0 || text[at + n - 1] != '\n')) ++n;
        lines.push_back(text.substr(at, n));
        at += n;
    }
    return lines;
}

// A text-mode input stream over a file read 256 bytes at a time: whatever
// falls on a buffer's end (a CR LF split, a CR alone, Ctrl-Z) and whatever
// the caller's room cuts, each call gives back what the runtime's rules
// give.
TEST(TextInputStream, LinesAcrossEveryBufferEndAndRoom) {
    const std::string tail = std::string("ab\r\ncd\n\r\r\nx\ry\r\n\r\n\nnul\0in\r\n") + "last\r" + "\r\n" +
                             "line without end";
    const char* endings[] = {"", "\r", "\x1A after", "\r\x1A", "\n\x1A\r\n"};
    const char* path = "text_input_test.tmp";
    for (size_t pad = 240; pad <= 260; ++pad)
        for (const char* ending : endings)
            for (size_t max : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(255)}) {
                const std::string bytes = std::string(pad, 'p') + tail + ending;
                FILE* f = std::fopen(path, "wb");
                ASSERT_NE(f, nullptr);
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
                const int saved = dup(0);
                const int fd = open(path, O_RDONLY);
                ASSERT_GE(fd, 0);
                dup2(fd, 0);
                close(fd);
                TextInput in;
                in.open(dos::stdin_handle);
                std::vector<std::string> got;
                std::vector<char> line(max + 1);
                for (size_t n; (n = in.read_line(line.data(), max)) > 0;) {
                    got.emplace_back(line.data(), n);
                    if (got.size() > bytes.size()) break;
                }
                dup2(saved, 0);
                close(saved);
                EXPECT_EQ(got, text_mode_lines(bytes, max)) << "pad " << pad << ", max " << max;
                EXPECT_FALSE(in.failed());
            }
    std::remove(path);
}

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    fmt::vformat_to(buffer, sizeof buffer - 1, format, args);
    va_end(args);
    return buffer;
}

TEST(Formatter, TheDirectivesTheMenusUse) {
    EXPECT_EQ(formatted("%-10s|", "ABC"), "ABC       |");
    EXPECT_EQ(formatted("%-10s|", "ABCDEFGHIJKL"), "ABCDEFGHIJKL|");  // never cut
    EXPECT_EQ(formatted("%2d|%2d", 1, 12), " 1|12");
    EXPECT_EQ(formatted("%02d:%02d", 5, 34), "05:34");
    EXPECT_EQ(formatted("%5ld K", 2L), "    2 K");
    EXPECT_EQ(formatted("%d %d", -5, 0), "-5 0");
    EXPECT_EQ(formatted("%05d", -42), "-0042");
    EXPECT_EQ(formatted("%ld", -2147483647L - 1), "-2147483648");
    EXPECT_EQ(formatted("100%%"), "100%");
    EXPECT_EQ(formatted("%c%c", 'A', '|'), "A|");
    EXPECT_EQ(formatted("[%c]", '\0'), "[]");  // a NUL character writes nothing
    EXPECT_EQ(formatted("%X %x %u", 0xBEEFu, 0xBEEFu, 65535u), "BEEF beef 65535");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-overflow"
    EXPECT_EQ(formatted("%s", static_cast<const char*>(nullptr)), "");
#pragma GCC diagnostic pop
}

TEST(Formatter, BoundedBufferIsCutAndTerminated) {
    Guarded g;
    size_t n = fmt::format_to(g.bytes, 4, "%s-%d", "abcdef", 12);
    EXPECT_EQ(n, 9u);  // the length the whole text has
    EXPECT_STREQ(g.bytes, "abcd");
    EXPECT_TRUE(g.canary_intact());
    EXPECT_EQ(fmt::format_to(g.bytes, 0, "xyz"), 3u);
    EXPECT_STREQ(g.bytes, "");

    fmt::BufferWriter w(g.bytes, 6);
    w.add("%s", "abc");
    w.add("%d", 12);
    EXPECT_FALSE(w.cut());
    w.add("%s", "xyz");
    EXPECT_TRUE(w.cut());
    EXPECT_STREQ(g.bytes, "abc12x");
    EXPECT_TRUE(g.canary_intact());
}

}  // namespace
