// Hints for a Linux user at a terminal. See host_hints.h.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/hints.h"
#include "platform/host/host_hints.h"

namespace dos::host {

namespace {

// Enough of a file to tell its encoding; logs are read 4000 bytes at a time.
constexpr size_t sample_size = 4096;
// A run over many forums whose logs were all converted the wrong way needs
// to hear it a few times, not once per log.
constexpr int utf8_hints_shown = 3;

struct Hints {
    int wanted = -1;  // not decided yet
    std::vector<std::string> paragraphs;
    std::string drives_hinted;
    std::vector<std::string> utf8_files;
    int utf8_more = 0;
};

Hints& hints() {
    static Hints h;
    return h;
}

// The path quoted for a POSIX shell.
std::string shell_quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}

// Bytes 80h-BFh follow the lead byte of a UTF-8 sequence.
bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

}  // namespace

bool hints_wanted() {
    Hints& h = hints();
    if (h.wanted < 0) h.wanted = isatty(2) == 1 ? 1 : 0;
    return h.wanted == 1;
}

bool looks_like_utf8_text(const unsigned char* bytes, size_t count, bool cut_at_end) {
    bool non_ascii = false;
    size_t i = 0;
    while (i < count) {
        const unsigned char c = bytes[i];
        if (c == 0) return false;  // no text holds a NUL
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and the range of the byte after it,
        // which rules out overlong forms, surrogates and values past 10FFFFh.
        size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            // The character goes on past the bytes looked at.
            if (i + k == count) return cut_at_end;
            const unsigned char next = bytes[i + k];
            if (k == 1 ? (next < low || next > high) : !is_continuation(next)) return false;
        }
        non_ascii = true;
        i += length;
    }
    return non_ascii;
}

void hint_unmapped_drive(std::string_view dos_path) {
    if (!hints_wanted() || dos_path.size() < 2 || dos_path[1] != ':') return;
    char letter = dos_path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return;
    Hints& h = hints();
    if (h.drives_hinted.find(letter) != std::string::npos) return;
    h.drives_hinted += letter;
    const std::string drive = std::string(1, letter) + ":";
    const std::string variable = std::string("DOSDRIVE_") + letter;
    h.paragraphs.push_back("drive " + drive + " is not mapped to a folder, so " + std::string(dos_path) +
                           " could not be reached.\nSet " + variable + " to the folder that stands for " + drive +
                           ", for example: export " + variable + "=/path/to/folder");
}

MappedPath map_for_service(std::string_view dos_path) {
    MappedPath mapped = map_dos_path(dos_path);
    if (mapped.error == Error::invalid_drive) hint_unmapped_drive(dos_path);
    return mapped;
}

void hint_if_utf8_file(int fd, std::string_view dos_path, const std::string& host_path) {
    if (!hints_wanted() || fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    Hints& h = hints();
    for (const std::string& seen : h.utf8_files)
        if (seen == host_path) return;
    unsigned char sample[sample_size];
    ssize_t n = pread(fd, sample, sizeof sample, 0);
    if (n <= 0) return;
    const bool cut = static_cast<size_t>(n) == sizeof sample && st.st_size > n;
    if (!looks_like_utf8_text(sample, static_cast<size_t>(n), cut)) return;
    h.utf8_files.push_back(host_path);
    if (h.utf8_files.size() > static_cast<size_t>(utf8_hints_shown)) {
        ++h.utf8_more;
        return;
    }
    const std::string quoted = shell_quoted(host_path);
    const std::string converted = shell_quoted(host_path + ".sjis");
    h.paragraphs.push_back(std::string(dos_path) + " is UTF-8 text, but every input is read as Shift-JIS.\n" +
                           "Convert it (Shift-JIS with CR LF line ends):\n" + "  iconv -f UTF-8 -t CP932 " + quoted +
                           " | sed 's/\\r*$/\\r/' > " + converted + " && mv " + converted + " " + quoted);
}

std::string gathered_hints(const char* program) {
    const Hints& h = hints();
    std::vector<std::string> paragraphs = h.paragraphs;
    if (h.utf8_more > 0)
        paragraphs.push_back(std::to_string(h.utf8_more) + " more file" + (h.utf8_more == 1 ? " is" : "s are") +
                             " UTF-8 text as well.");
    std::string out;
    for (const std::string& paragraph : paragraphs) {
        // The program's name before the first line, an indent before the rest.
        out += program;
        out += ": ";
        for (char c : paragraph) {
            out += c;
            if (c == '\n') out += "  ";
        }
        out += '\n';
    }
    return out;
}

void show_hints(const char* program) {
    if (!hints_wanted()) return;
    const std::string text = gathered_hints(program);
    if (text.empty()) return;
    // A line feed first: the last console message may have ended in a bare
    // carriage return, which the hint would otherwise overwrite.
    const std::string shown = "\n" + text;
    size_t done = 0;
    while (done < shown.size()) {
        ssize_t n = ::write(2, shown.data() + done, shown.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

}  // namespace dos::host

namespace dos {

void note_unset_keywords(const char* keywords) {
    if (!host::hints_wanted() || keywords == nullptr || *keywords == '\0') return;
    host::hints().paragraphs.push_back(std::string("this run needs keywords that the keyword file leaves empty: ") +
                                       keywords + "\nSee the keyword reference in menugen(1).");
}

}  // namespace dos
