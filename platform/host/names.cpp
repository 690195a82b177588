// 8.3 names and the FCB-style wildcard match, kept free of file access so
// the rules can be checked on their own.
#include "platform/host/host_names.h"

namespace dos::host {

std::string upper_case(std::string_view text, bool dbcs) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (dbcs && is_lead_byte(c)) {
            ++i;  // the trail byte is not a letter, whatever it looks like
            continue;
        }
        if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

namespace {

// Fills positions [first, first + room) of `out` from `field`, the way DOS
// parses a name part into an FCB: '*' turns the rest of the field into '?'
// and ends the part; what does not fit is dropped.
void fill_field(std::string_view field, NameTemplate& out, size_t first, size_t room) {
    size_t pos = 0;
    for (size_t i = 0; i < field.size() && pos < room; ++i) {
        unsigned char c = static_cast<unsigned char>(field[i]);
        if (c == '*') {
            while (pos < room) out[first + pos++] = '?';
            return;
        }
        if (is_lead_byte(c)) {
            out[first + pos++] = static_cast<char>(c);
            if (i + 1 < field.size() && pos < room) out[first + pos++] = field[++i];
            else ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        out[first + pos++] = static_cast<char>(c);
    }
}

// The characters DOS refuses in a file name, besides control characters
// and the blank. The dot only separates the extension.
bool forbidden(unsigned char c) {
    if (c <= 0x20 || c == 0x7F) return true;
    switch (c) {
        case '"': case '*': case '+': case ',': case '.': case '/': case ':':
        case ';': case '<': case '=': case '>': case '?': case '[': case '\\':
        case ']': case '|':
            return true;
        default:
            return false;
    }
}

// A name part of 1 to `room` bytes made only of allowed characters; a
// double-byte character counts two bytes and its trail byte may be any
// byte DOS accepts as one.
bool valid_part(std::string_view part, size_t room) {
    if (part.empty() || part.size() > room) return false;
    for (size_t i = 0; i < part.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        if (is_lead_byte(c)) {
            if (i + 1 >= part.size()) return false;
            unsigned char trail = static_cast<unsigned char>(part[++i]);
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
            continue;
        }
        if (forbidden(c)) return false;
    }
    return true;
}

}  // namespace

NameTemplate pattern_template(std::string_view pattern) {
    NameTemplate out;
    out.fill(' ');
    size_t dot = pattern.find('.');
    fill_field(pattern.substr(0, dot), out, 0, 8);
    if (dot != std::string_view::npos) fill_field(pattern.substr(dot + 1), out, 8, 3);
    return out;
}

NameTemplate name_template(std::string_view dos_name) {
    NameTemplate out;
    out.fill(' ');
    if (dos_name == "." || dos_name == "..") {
        for (size_t i = 0; i < dos_name.size(); ++i) out[i] = '.';
        return out;
    }
    size_t dot = dos_name.find('.');
    std::string_view name = dos_name.substr(0, dot);
    for (size_t i = 0; i < name.size() && i < 8; ++i) out[i] = name[i];
    if (dot != std::string_view::npos) {
        std::string_view ext = dos_name.substr(dot + 1);
        for (size_t i = 0; i < ext.size() && i < 3; ++i) out[8 + i] = ext[i];
    }
    return out;
}

bool template_matches(const NameTemplate& pattern, const NameTemplate& name) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    }
    return true;
}

bool wildcard_matches(std::string_view pattern, std::string_view dos_name) {
    return template_matches(pattern_template(pattern), name_template(dos_name));
}

size_t dos_name_into(std::string_view host_name, char* out) {
    if (host_name.empty() || host_name.size() > 12) return 0;
    // The dot is found byte by byte but never inside a double-byte
    // character: 0x2E is no trail byte, so the first '.' is a real one.
    size_t dot = host_name.find('.');
    if (dot == std::string_view::npos) {
        if (!valid_part(host_name, 8)) return 0;
    } else {
        if (!valid_part(host_name.substr(0, dot), 8)) return 0;
        if (!valid_part(host_name.substr(dot + 1), 3)) return 0;
    }
    for (size_t i = 0; i < host_name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(host_name[i]);
        out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
        if (is_lead_byte(c) && i + 1 < host_name.size()) {
            ++i;  // the trail byte is not a letter, whatever it looks like
            out[i] = host_name[i];
        }
    }
    out[host_name.size()] = '\0';
    return host_name.size();
}

std::optional<std::string> dos_name_of(std::string_view host_name) {
    char shown[13];
    const size_t length = dos_name_into(host_name, shown);
    if (length == 0) return std::nullopt;
    return std::string(shown, length);
}

}  // namespace dos::host
