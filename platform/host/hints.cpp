// Hints for a Linux user at a terminal. See host_hints.h.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/hints.h"
#include "platform/host/host_files.h"
#include "platform/host/host_hints.h"
#include "platform/names/dos_names.h"

namespace dos::host {

namespace {

// Enough of a file to tell its encoding and its line ends; logs are read
// 4000 bytes at a time.
constexpr size_t sample_size = 4096;

struct Hints {
    int wanted = -1;  // not decided yet
    const HintWording* wording = nullptr;
    // Paragraphs in the order they came up.
    std::vector<std::string> paragraphs;
    std::string drives_hinted;
    bool current_drive_hinted = false;
    std::vector<std::string> unopenable;  // host paths, each hinted once
    std::vector<NamedFile> utf8_files;
    // The host path behind each descriptor opened for reading.
    std::vector<std::string> read_paths;
};

Hints& hints() {
    static Hints h;
    return h;
}

// Bytes 80h-BFh follow the lead byte of a UTF-8 sequence.
bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

bool seen(const std::vector<NamedFile>& files, const std::string& host_path) {
    for (const NamedFile& f : files)
        if (f.host == host_path) return true;
    return false;
}

// The first `count` bytes of the regular file behind `fd`, read with pread
// so that its position stays where it is; empty for anything else.
std::string sample_of(int fd, size_t count, bool* cut) {
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
    std::string sample(count, '\0');
    const ssize_t n = pread(fd, sample.data(), count, 0);
    if (n <= 0) return std::string();
    sample.resize(static_cast<size_t>(n));
    if (cut) *cut = static_cast<size_t>(n) == count && st.st_size > n;
    return sample;
}

}  // namespace

std::string shell_quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}

std::string host_folder_of(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host_path.substr(0, slash);
}

std::string host_name_of(const std::string& host_path) {
    const size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

// A trail byte 5Ch stays inside its character.
std::string dos_folder_of(const std::string& dos_path) {
    std::string folder = dos_path.substr(0, names::name_start(dos_path));
    if (names::ends_with_separator(folder) && folder.size() > names::drive_length(folder) + 1) folder.pop_back();
    return folder;
}

std::string dos_name_of_path(const std::string& dos_path) { return dos_path.substr(names::name_start(dos_path)); }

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

void hint_no_current_drive(std::string_view dos_path) {
    if (!hints_wanted() || names::drive_length(dos_path) != 0) return;
    Hints& h = hints();
    if (h.current_drive_hinted) return;
    h.current_drive_hinted = true;
    const std::string folder = tidy_host_path(".");
    // The letter to suggest: C, or the first one that names no folder yet.
    char letter = 'C';
    for (char l = 'C'; l <= 'Z'; ++l) {
        const std::string variable = std::string("DOSDRIVE_") + l;
        const char* value = getenv(variable.c_str());
        if (value == nullptr || *value == '\0') {
            letter = l;
            break;
        }
    }
    std::string said;
    const bool plain_name = names::name_start(dos_path) == 0;
    if (plain_name && find_entry(folder, dos_path)) {
        said = std::string(dos_path) + " is in the current folder " + folder +
               ", but that folder lies on no DOS drive:\na path without a drive letter is read on the current drive, "
               "and there is none.";
    } else {
        said = "the current folder " + folder + " lies on no DOS drive, so " + std::string(dos_path) +
               " could not be reached:\na path without a drive letter is read on the current drive.";
    }
    h.paragraphs.push_back(said + "\nMap a drive to this folder or one above it, for example: export DOSDRIVE_" +
                           std::string(1, letter) + "=" + shell_quoted(folder));
}

MappedPath map_for_service(std::string_view dos_path) {
    MappedPath mapped = map_dos_path(dos_path);
    if (mapped.error == Error::invalid_drive) {
        hint_unmapped_drive(dos_path);
        hint_no_current_drive(dos_path);
    }
    return mapped;
}

void hint_cannot_open(std::string_view dos_path, const std::string& host_path, int error_number) {
    if (!hints_wanted()) return;
    Hints& h = hints();
    for (const std::string& known : h.unopenable)
        if (known == host_path) return;
    h.unopenable.push_back(host_path);
    std::string why;
    if (error_number != 0) {
        why = std::string(" is there but could not be opened: ") + strerror(error_number);
    } else {
        struct stat st;
        const bool folder = stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        why = folder ? " is a folder, so it could not be opened as a file" : " is neither a file nor a device";
    }
    h.paragraphs.push_back(std::string(dos_path) + why + " (" + host_path + ").");
}

void note_opened_for_reading(int fd, std::string_view dos_path, const std::string& host_path) {
    if (!hints_wanted() || fd < 0) return;
    Hints& h = hints();
    if (h.read_paths.size() <= static_cast<size_t>(fd)) h.read_paths.resize(static_cast<size_t>(fd) + 1);
    h.read_paths[static_cast<size_t>(fd)] = host_path;
    if (seen(h.utf8_files, host_path)) return;
    bool cut = false;
    const std::string sample = sample_of(fd, sample_size, &cut);
    if (!looks_like_utf8_text(reinterpret_cast<const unsigned char*>(sample.data()), sample.size(), cut)) return;
    h.utf8_files.push_back({std::string(dos_path), host_path});
}

void use_hint_wording(const HintWording* wording) { hints().wording = wording; }

void add_hint(std::string paragraph) { hints().paragraphs.push_back(std::move(paragraph)); }

const std::vector<NamedFile>& utf8_files() { return hints().utf8_files; }

std::string read_path_of(Handle handle) {
    const Hints& h = hints();
    const int fd = descriptor_of(handle);
    if (fd < 0 || static_cast<size_t>(fd) >= h.read_paths.size()) return std::string();
    return h.read_paths[static_cast<size_t>(fd)];
}

std::string first_bytes_of(Handle handle) { return sample_of(descriptor_of(handle), sample_size, nullptr); }

std::string gathered_hints(const char* program) {
    const Hints& h = hints();
    std::vector<std::string> paragraphs = h.paragraphs;
    if (h.wording && h.wording->closing) h.wording->closing(paragraphs);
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

void note(uint8_t topic, const char* text, const Handle* file) {
    const host::HintWording* wording = host::hints().wording;
    if (!host::hints_wanted() || !wording || !wording->note) return;
    wording->note(topic, text, file);
}

}  // namespace dos
