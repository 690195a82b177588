// DOS's rules for names and paths, apart from any file: how a path splits
// into components with Shift-JIS double-byte characters kept whole, which
// component is a valid name and how DOS reads its dots, the 8.3 form of a
// host name, and the FCB-style wildcard match of a directory search.
//
// The host and in-memory backends resolve paths by these rules, the DOS
// backend uses them where it builds paths itself, and the core takes the
// lead-byte test from here. Only GCC's freestanding headers are used, so
// the unit compiles for real-mode DOS as well.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/outcomes.h"

namespace dos::names {

// A Shift-JIS lead byte: the byte after it belongs to the same character,
// even when it looks like '\' or a letter.
constexpr bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// '\' and '/' both separate the components of a DOS path.
constexpr bool is_separator(char c) { return c == '\\' || c == '/'; }

// Some bytes of a name or path, not NUL-terminated. Host strings and views
// convert to it as they are.
struct Text {
    const char* data;
    size_t size;

    constexpr Text(const char* bytes, size_t count) : data(bytes), size(count) {}
    // A NUL-terminated string, without its NUL.
    constexpr Text(const char* s) : data(s), size(__builtin_strlen(s)) {}
    template <typename S>
        requires requires(const S& s) {
            s.data();
            s.size();
        }
    constexpr Text(const S& s) : data(s.data()), size(s.size()) {}

    constexpr unsigned char operator[](size_t i) const { return static_cast<unsigned char>(data[i]); }
    constexpr Text from(size_t begin) const { return Text(data + begin, size - begin); }
    constexpr Text part(size_t begin, size_t end) const { return Text(data + begin, end - begin); }
};

// The bytes of the character at `at`: 2 for a lead byte with a byte after
// it, else 1. A lead byte that ends the text stands alone.
constexpr size_t character_size(Text text, size_t at) {
    return is_lead_byte(text[at]) && at + 1 < text.size ? 2 : 1;
}

// Where the drive part ends: 2 after "X:", else 0.
constexpr size_t drive_length(Text path) { return path.size >= 2 && path.data[1] == ':' ? 2 : 0; }

// The bytes [begin, end) of one component.
struct Span {
    size_t begin;
    size_t end;
    constexpr bool empty() const { return begin == end; }
};

// The next component of `path` from `from` on, separators before it passed
// over; an empty span (at the path's end) when there is none. A trail byte
// 5Ch never separates. Walk a path with
//   for (Span c = next_component(p, 0); !c.empty(); c = next_component(p, c.end))
Span next_component(Text path, size_t from);

// Where the last component begins: after the last separator, or after the
// drive; the path's length when it ends in either (the last component is
// then empty).
size_t name_start(Text path);

// The path ends in '\' or '/' as a character of its own, not as the trail
// byte of a double-byte character.
bool ends_with_separator(Text path);

// The text names one entry of a folder and nothing else when put after
// the folder: it holds no separator (a trail byte 5Ch is none), no ':' and
// no wildcard, so it can neither climb out of the folder nor name another
// drive or many files. An empty text names nothing and is no such name;
// ".", ".." and other names DOS cannot read are left to read_component.
bool is_single_name(Text name);

// What a component stands for when DOS reads it.
enum class Form : uint8_t {
    name,     // a file or folder name
    current,  // "."
    parent,   // ".."
    invalid,  // no name DOS can hold (see read_component)
};

struct Component {
    Form form;
    // The bytes of the component that make the name, as written: all but a
    // trailing dot.
    size_t size;
    // The name as DOS reads it, cut to 8.3 (so at most 12 bytes), not
    // NUL-terminated, and its length. Both are 0 for an invalid component.
    char cut[12];
    size_t cut_size;
};

// How DOS reads one component of a path (no separator in it). One trailing
// dot is dropped ("NAME." is NAME); a component that ends in two or more
// dots ("NAME..", "..."), holds a second dot ("NAME.EX.T", "A.B."), or has
// nothing before its dot (".NAME") is invalid: the kernel refuses it, with
// "file not found" for the last component and "path not found" for a
// folder on the way. A name part longer than 8 bytes or an extension
// longer than 3 is cut there ("LONGNAME1.TXTX" is LONGNAME.TXT), and a
// double-byte character that would be cut in two is dropped whole. Only
// the dots and the lengths count here, so the last component of a search
// pattern is read the same way, its wildcards and all.
Component read_component(Text part);

// Whether a DOS kernel creates a file of the name `part` (a component, no
// separator in it), read as read_component reads it. It refuses a name
// read_component finds invalid, an empty one, "." and "..", a '*' or '?'
// anywhere (path not found, 3), and a name whose bytes that DOS keeps (the
// 8.3 cut) hold a control character or one of " + , : ; < = > [ ] |
// (file not found, 2); bytes past the cut are not looked at. A blank is a
// character like any other here, and the trail byte of a double-byte
// character may be any byte. These are the FreeDOS kernel's answers;
// DOSBox is laxer in some and stricter in others (tests/conformance).
enum class NewName : uint8_t { accepted, wildcard, refused };
NewName check_new_name(Text part);

// The error a DOS kernel gives, by the name alone, when asked to create a
// file at `path`: Error::path_not_found for a '*' or '?' anywhere in it,
// Error::file_not_found for a last name that check_new_name refuses; none
// for a name it takes, and for a last component that is empty or no name
// ("C:\DIR\", "NAME..", "."), whose answer depends on the folders there.
Error new_name_error(Text path);

// The character devices every DOS kernel has. A path whose last component
// names one opens the device, in whichever folder it stands (the folders
// on the way must exist) and whatever its extension: C:\NAV\NUL.CFG is
// NUL. A device's name on the way to a file names no folder.
enum class Device : uint8_t {
    none = 0,
    null = 1,     // NUL
    console = 2,  // CON
    serial = 3,   // AUX, COM1 to COM4
    printer = 4,  // PRN, LPT1 to LPT3
    clock = 5,    // CLOCK$
};

// The device a component names (no separator in it): its part before the
// first dot, ASCII case ignored, is a device's name. Device::none for any
// other component, "." and ".." included.
Device device_named(Text component);

// The eleven positions of the FCB rule: eight for the name, three for the
// extension, blank-padded, '?' standing for any character.
struct NameTemplate {
    char at[11];
};

// The template of a search pattern's last component: letters upper-cased,
// '*' filling the rest of its field with '?', characters past eight (name)
// or three (extension) dropped (a double-byte character that does not fit
// whole with them, as read_component cuts it), no '.' or a trailing '.'
// meaning no extension.
NameTemplate pattern_template(Text pattern);

// The template of an 8.3 name as DOS shows it ("NAME.EXT", "." or "..").
NameTemplate name_template(Text dos_name);

// '?' in the pattern matches any character and the padding blank too.
bool template_matches(const NameTemplate& pattern, const NameTemplate& name);

// Whether a directory search with `pattern` (its last component) finds
// `dos_name`.
bool wildcard_matches(Text pattern, Text dos_name);

// The upper-case 8.3 name a host entry is shown by, into `out`, which has
// room for 12 bytes and a NUL: the length of the name, or 0 when the host
// name is no valid DOS name (longer than 8.3, more than one dot, a leading
// or trailing dot, a blank or another character DOS forbids) or names a
// device (device_named), which DOS opens in its place. Such entries stay
// out of directory searches altogether.
size_t dos_name_into(Text host_name, char* out);

// A host entry's name as a directory search reads it, worked out in one
// pass over its bytes: the name shown, NUL-padded to 16 bytes so that its
// first 12 compare as whole words, and the same name in the eleven FCB
// positions that a pattern is matched on.
struct HostName {
    char shown[16];
    NameTemplate fcb;
    uint8_t size;  // bytes of the name, shown and on the host alike
    uint8_t base;  // bytes before the dot
};

// Reads the NUL-terminated host name `host_name` into `out`: its size, or
// 0 when it is no valid DOS name (as dos_name_into). The bytes read stop at
// the NUL, at the first that no name can hold or at the 13th, so a long
// host name costs no more than a short one. A device's name is read like
// any other here; device_named(out) tells it apart.
size_t read_host_name(const char* host_name, HostName& out);

// The device a host name read by read_host_name names: device_named of
// its part before the dot, worked out from what the read found. Every
// device's name is 3, 4 or 6 letters long and begins with A, C, L, N or P
// (the name is upper-cased already): a search tests each name it lists,
// so nearly every name is turned away here by its length and its first
// letter, before the table.
constexpr Device device_named(const HostName& name) {
    constexpr unsigned lengths = 1u << 3 | 1u << 4 | 1u << 6;
    constexpr uint32_t letters = 1u << ('A' - 'A') | 1u << ('C' - 'A') | 1u << ('L' - 'A') | 1u << ('N' - 'A') |
                                 1u << ('P' - 'A');
    const unsigned letter = static_cast<unsigned char>(name.shown[0]) - 'A';
    if (name.base > 6 || ((lengths >> name.base) & 1) == 0 || letter > 'Z' - 'A' || ((letters >> letter) & 1) == 0)
        return Device::none;
    return device_named(Text(name.shown, name.base));
}

// ASCII letters upper-cased in place; the trail byte of a double-byte
// character is left alone when `dbcs` is set.
void upper_case(char* text, size_t size, bool dbcs = true);

}  // namespace dos::names
