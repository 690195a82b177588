// The console shows Shift-JIS: on a UTF-8 terminal the bytes the programs
// write are converted, everything else gets the bytes unchanged.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include "platform/host/host_console.h"
#include "platform/names/dos_names.h"

namespace dos::host {

namespace {

const iconv_t no_converter = reinterpret_cast<iconv_t>(-1);

// The second byte of a two-byte character lies in 40h to FCh, leaving out 7Fh.
bool valid_trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

}  // namespace

ConsoleConverter::ConsoleConverter() : converter_(iconv_open("UTF-8", "CP932")) {}

ConsoleConverter::~ConsoleConverter() {
    if (static_cast<iconv_t>(converter_) != no_converter) iconv_close(static_cast<iconv_t>(converter_));
}

// Takes one whole character of one or two bytes, copied first because iconv wants a pointer to
// writable input; one that cannot be converted comes out as "?".
void ConsoleConverter::append_character(const char* bytes, size_t count, std::string& out) {
    iconv_t cd = static_cast<iconv_t>(converter_);
    char input[2] = {bytes[0], count > 1 ? bytes[1] : '\0'};
    char output[16];
    char* in = input;
    char* result = output;
    size_t in_left = count;
    size_t out_left = sizeof output;
    if (iconv(cd, &in, &in_left, &result, &out_left) == static_cast<size_t>(-1) || in_left != 0) {
        // Puts the converter back in its initial state, so a failed character does not affect the
        // next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        out += '?';
        return;
    }
    out.append(output, static_cast<size_t>(result - output));
}

// A lead byte that ends one call waits in pending_lead_ for the next: 82h, then A0h in a second
// call, still gives one "あ". Without a converter the bytes pass unchanged.
std::string ConsoleConverter::convert(const void* bytes, size_t count) {
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    std::string out;
    if (static_cast<iconv_t>(converter_) == no_converter) {
        out.assign(reinterpret_cast<const char*>(data), count);
        return out;
    }
    // Two bytes mostly become three in UTF-8, so 100 bytes reserve 150.
    out.reserve(count + count / 2);
    size_t i = 0;
    // An empty write leaves the waiting lead byte as it is.
    if (pending_lead_ >= 0 && count > 0) {
        const char pair[2] = {static_cast<char>(pending_lead_), static_cast<char>(data[0])};
        pending_lead_ = -1;
        if (valid_trail(data[0])) {
            append_character(pair, 2, out);
            i = 1;
        } else {
            out += '?';  // the lead byte alone; the next byte stands for itself
        }
    }
    for (; i < count; ++i) {
        unsigned char c = data[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (names::is_lead_byte(c)) {
            if (i + 1 == count) {
                pending_lead_ = c;
            } else if (valid_trail(data[i + 1])) {
                append_character(reinterpret_cast<const char*>(data + i), 2, out);
                ++i;
            } else {
                // Only the lead byte is replaced and `i` stays on it, so 82h 0Ah gives "?" and
                // then the line feed.
                out += '?';
            }
        } else {
            append_character(reinterpret_cast<const char*>(data + i), 1, out);
        }
    }
    return out;
}

// For the end of the output: a lead byte still waiting can no longer be completed. A second call
// gives nothing.
std::string ConsoleConverter::finish() {
    if (pending_lead_ < 0) return std::string();
    pending_lead_ = -1;
    return "?";
}

namespace {

bool environment_locale_wanted = false;

}  // namespace

void use_environment_locale() { environment_locale_wanted = true; }

// The terminal test comes first, so output to a file or pipe never loads the locale and the
// request stays for a later call.
bool console_wants_utf8(int fd) {
    if (isatty(fd) != 1) return false;
    if (environment_locale_wanted) {
        // Cleared before the load, so one request sets the locale once; nl_langinfo below reads
        // the codeset from it.
        environment_locale_wanted = false;
        setlocale(LC_CTYPE, "");
    }
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

}  // namespace dos::host
