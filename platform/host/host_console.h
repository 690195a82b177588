// Shift-JIS console text shown on a UTF-8 terminal. Host-only header.
#pragma once

#include <stddef.h>

#include <string>

namespace dos::host {

// Turns code page 932 bytes into UTF-8 as they are written. A double-byte
// character cut between two writes is completed by the next one; a byte
// that is no character becomes '?'. Without a CP932 converter on the host
// the bytes pass unchanged.
class ConsoleConverter {
public:
    ConsoleConverter();
    ~ConsoleConverter();
    ConsoleConverter(const ConsoleConverter&) = delete;
    ConsoleConverter& operator=(const ConsoleConverter&) = delete;

    std::string convert(const void* bytes, size_t count);

    // What is left of a cut character, shown as '?'.
    std::string finish();

private:
    void append_character(const char* bytes, size_t count, std::string& out);

    void* converter_;  // iconv_t
    int pending_lead_ = -1;
};

// Whether handle output on `fd` is shown through the converter: the fd is a
// terminal and the locale's codeset is UTF-8.
bool console_wants_utf8(int fd);

// The codeset is to be the environment's (LC_ALL, LC_CTYPE, LANG), which
// the host entry asks for. The locale is set when a terminal first shows
// handle output, so a run whose output goes to a file or a pipe reads no
// locale files.
void use_environment_locale();

}  // namespace dos::host
