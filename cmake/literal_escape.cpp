// Copies a UTF-8 C++ source from standard input to standard output with
// every non-ASCII character written as octal escapes of its Shift-JIS
// (code page 932) bytes. clang has no -fexec-charset=CP932, so the fuzzing
// build compiles the Shift-JIS texts of the cores from such copies. Octal
// escapes stop after three digits, so the byte after one is never taken
// into it; inside comments the escapes are only text. A character with no
// Shift-JIS form becomes '?', which only a comment can hold, since the
// plain build would have refused it in a literal.
#include <iconv.h>

#include <cstdio>
#include <string>

int main() {
    std::string in;
    for (int c; (c = std::getchar()) != EOF;) in.push_back(static_cast<char>(c));
    iconv_t to_sjis = iconv_open("CP932", "UTF-8");
    if (to_sjis == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open CP932");
        return 1;
    }
    std::string out;
    for (size_t i = 0; i < in.size();) {
        unsigned char lead = static_cast<unsigned char>(in[i]);
        if (lead < 0x80) {
            out.push_back(in[i++]);
            continue;
        }
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + length > in.size()) length = in.size() - i;
        std::string one = in.substr(i, length);
        i += length;
        char converted[8];
        char* src = one.data();
        size_t src_left = one.size();
        char* dst = converted;
        size_t dst_left = sizeof converted;
        if (iconv(to_sjis, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) {
            iconv(to_sjis, nullptr, nullptr, nullptr, nullptr);
            out.push_back('?');
            continue;
        }
        for (char* p = converted; p < dst; ++p) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(*p));
            out += escape;
        }
    }
    iconv_close(to_sjis);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
