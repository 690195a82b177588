#include "tools/shared/terminal_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

namespace tools {

bool is_sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

namespace {

bool is_sjis_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Single bytes of code page 932: ASCII and the half-width katakana.
bool is_sjis_single(unsigned char c) { return c <= 0x7F || (c >= 0xA1 && c <= 0xDF); }

}  // namespace

bool valid_sjis(std::string_view bytes, size_t* bad_at) {
    for (size_t i = 0; i < bytes.size();) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (is_sjis_single(c)) {
            ++i;
        } else if (is_sjis_lead(c) && i + 1 < bytes.size() && is_sjis_trail(static_cast<unsigned char>(bytes[i + 1]))) {
            i += 2;
        } else {
            if (bad_at) *bad_at = i;
            return false;
        }
    }
    return true;
}

std::string terminal_codeset() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && *codeset ? codeset : "ANSI_X3.4-1968";
}

std::string to_terminal(std::string_view sjis) {
    // One converter for the process: the terminal's encoding does not change.
    static iconv_t cd = iconv_open(terminal_codeset().c_str(), "CP932");
    std::string out;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: ASCII passes, everything else is shown as '?'.
        for (unsigned char c : sjis) out += c < 0x80 ? static_cast<char>(c) : '?';
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in(sjis);
    char* from = in.data();
    size_t left = in.size();
    char buffer[512];
    while (left > 0) {
        char* to = buffer;
        size_t room = sizeof buffer;
        size_t done = iconv(cd, &from, &left, &to, &room);
        out.append(buffer, static_cast<size_t>(to - buffer));
        if (done != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // A byte that is no character (EILSEQ), or a character cut off at
        // the end (EINVAL): one '?' for it, and on with the rest. A double-
        // byte character the terminal cannot show takes both its bytes.
        out += '?';
        size_t skip = (is_sjis_lead(static_cast<unsigned char>(*from)) && left >= 2 && errno == EILSEQ &&
                       valid_sjis(std::string_view(from, 2)))
                          ? 2
                          : 1;
        from += skip;
        left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* to = buffer;
    size_t room = sizeof buffer;
    iconv(cd, nullptr, nullptr, &to, &room);
    out.append(buffer, static_cast<size_t>(to - buffer));
    return out;
}

std::string printable(std::string_view terminal_text) {
    std::string out;
    std::mbstate_t state{};
    const char* p = terminal_text.data();
    const char* const end = p + terminal_text.size();
    while (p < end) {
        wchar_t c;
        size_t n = std::mbrtowc(&c, p, static_cast<size_t>(end - p), &state);
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            out += '?';
            ++p;
            state = std::mbstate_t{};
            continue;
        }
        if (n == 0) n = 1;  // a NUL, a control character as well
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (control) out += '?';
        else out.append(p, n);
        p += n;
    }
    return out;
}

std::string shown(std::string_view sjis) { return printable(to_terminal(sjis)); }

}  // namespace tools
