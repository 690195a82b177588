// Shift-JIS console text to UTF-8, as a terminal shows it.
#include <gtest/gtest.h>
#include <locale.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/host_console.h"

namespace {

using dos::host::ConsoleConverter;

struct ConsoleCase {
    std::vector<std::string> writes;  // the bytes of each write, in order
    std::string shown;                // what the terminal gets, all writes together
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.writes.size() << " writes"; }

class Console : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(Console, ShowsUtf8) {
    ConsoleConverter converter;
    std::string shown;
    for (const std::string& bytes : GetParam().writes) shown += converter.convert(bytes.data(), bytes.size());
    shown += converter.finish();
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Console,
    ::testing::Values(
        ConsoleCase{{"MENUGEN Ver 1.00\r\n"}, "MENUGEN Ver 1.00\r\n"},
        ConsoleCase{{"\x93\xFA\x96\x7B"}, "日本"},
        ConsoleCase{{"\x95\x5C"}, "表"},  // a trail byte that looks like '\'
        ConsoleCase{{"C:\\LOG\\ABC_ \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1!!"},
                    "C:\\LOG\\ABC_ がありません!!"},
        ConsoleCase{{"\x81\x40"}, "　"},       // ideographic space
        ConsoleCase{{"\xB1\xB2"}, "ｱｲ"},      // half-width katakana, one byte each
        // A character cut between two writes.
        ConsoleCase{{"ab\x93", "\xFA\x96", "\x7B" "cd"}, "ab日本cd"},
        ConsoleCase{{"\x93", "", "\xFA"}, "日"},
        // Bytes that are no character: '?' and nothing lost after them.
        ConsoleCase{{"\x93\n"}, "?\n"},
        ConsoleCase{{"\x93", "\r\n"}, "?\r\n"},
        ConsoleCase{{"x\x93"}, "x?"},          // a lead byte left at the end
        ConsoleCase{{"\xFD\xFE\xFF" "A"}, "???A"},
        ConsoleCase{{std::string("\0A", 2)}, std::string("\0A", 2)}));

TEST(ConsoleConverterState, EachConverterCarriesItsOwnLeadByte) {
    ConsoleConverter out;
    ConsoleConverter err;
    EXPECT_EQ(out.convert("\x93", 1), "");
    EXPECT_EQ(err.convert("E", 1), "E");
    EXPECT_EQ(out.convert("\xFA", 1), "日");
    EXPECT_EQ(out.finish(), "");
}

TEST(ConsoleConverterState, LongTextOfEveryByte) {
    std::string all;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    }
    ConsoleConverter converter;
    std::string shown;
    for (size_t i = 0; i < all.size(); i += 7) {
        std::string piece = all.substr(i, 7);
        shown += converter.convert(piece.data(), piece.size());
    }
    shown += converter.finish();
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(shown.find("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
}

// The real path: handle 1 on a terminal under a UTF-8 locale, with a
// character cut between two writes.
TEST(ConsoleTerminal, StandardOutputOnAUtf8TerminalIsConverted) {
    int master = -1;
    int slave = -1;
    struct termios raw {};
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
    const char* was = setlocale(LC_CTYPE, nullptr);
    const std::string saved_locale = was ? was : "C";
    if (setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        close(master);
        close(slave);
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    fflush(stdout);
    int saved = dup(1);
    ASSERT_GE(saved, 0);
    dup2(slave, 1);
    dos::Result<uint16_t> first = dos::write_file(dos::stdout_handle, "A\x93", 2);
    dos::Result<uint16_t> second = dos::write_file(dos::stdout_handle, "\xFA" "B", 2);
    dup2(saved, 1);
    close(saved);
    setlocale(LC_CTYPE, saved_locale.c_str());
    close(slave);
    // The two writes may arrive in more than one piece: read until the
    // terminal has nothing more (EIO once the slave side is closed).
    char shown[64] = {};
    ssize_t n = 0;
    for (ssize_t got; n < static_cast<ssize_t>(sizeof shown) &&
                      (got = read(master, shown + n, sizeof shown - static_cast<size_t>(n))) > 0;)
        n += got;
    close(master);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first.value, 2);  // the DOS byte count, not the UTF-8 one
    EXPECT_EQ(second.value, 2);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(shown, static_cast<size_t>(n)), "A日B");
}

// A program on the host entry, its standard output on a terminal: what the
// terminal shows of its Shift-JIS message with `locale` the environment's
// (LC_ALL set to it, LANG and LC_CTYPE cleared).
std::string shown_by_probe(const char* locale) {
    int master = -1;
    int slave = -1;
    struct termios raw {};
    cfmakeraw(&raw);
    if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return "no terminal";
    const pid_t child = fork();
    if (child == 0) {
        dup2(slave, 1);
        close(master);
        close(slave);
        unsetenv("LANG");
        unsetenv("LC_CTYPE");
        setenv("LC_ALL", locale, 1);
        execl(CONSOLE_PROBE, CONSOLE_PROBE, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    std::string shown;
    char buffer[64];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(got));
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "exit " + std::to_string(status);
    return shown;
}

// The host entry takes the console's codeset from the environment when the
// terminal first shows handle output: UTF-8 there, the bytes as written
// under the C locale.
TEST(ConsoleTerminal, TheEnvironmentsLocaleDecides) {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    freelocale(utf8);
    EXPECT_EQ(shown_by_probe("C.UTF-8"), "日本");
    EXPECT_EQ(shown_by_probe("C"), "\x93\xfa\x96\x7b");
}

}  // namespace
