// DOS file names as the host backend sees them: the 8.3 form of a host
// name, and the FCB-style wildcard match of a directory search.
// Host-only header.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace dos::host {

// A Shift-JIS lead byte: the byte after it belongs to the same character,
// even when it looks like '\' or a letter.
constexpr bool is_lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// ASCII letters upper-cased; the second byte of a double-byte character is
// left alone when `dbcs` is set.
std::string upper_case(std::string_view text, bool dbcs = true);

// The eleven-position template of the FCB rule: eight for the name, three
// for the extension, blank-padded, '?' standing for any character.
using NameTemplate = std::array<char, 11>;

// The template of a search pattern's last component: letters upper-cased,
// '*' filling the rest of its field with '?', characters past eight (name)
// or three (extension) dropped, no '.' or a trailing '.' meaning no
// extension.
NameTemplate pattern_template(std::string_view pattern);

// The template of an 8.3 name as DOS shows it ("NAME.EXT", "." or "..").
NameTemplate name_template(std::string_view dos_name);

// '?' in the pattern matches any character and the padding blank too.
bool template_matches(const NameTemplate& pattern, const NameTemplate& name);

// Whether a directory search with `pattern` finds `dos_name`.
bool wildcard_matches(std::string_view pattern, std::string_view dos_name);

// The upper-case 8.3 name a host entry is shown by, or nothing when the
// host name is not a valid DOS name (longer than 8.3, more than one dot, a
// leading or trailing dot, a blank or another character DOS forbids).
// Such entries stay out of directory searches altogether.
std::optional<std::string> dos_name_of(std::string_view host_name);

// The same into `out`, which has room for 12 bytes and a NUL: the length of
// the name, or 0 when the host name is not a valid DOS name.
size_t dos_name_into(std::string_view host_name, char* out);

}  // namespace dos::host
