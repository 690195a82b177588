// DOS's name and path rules; see dos_names.h.
#include "platform/names/dos_names.h"

namespace dos::names {

namespace {

constexpr char upper_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Fills positions [first, first + room) of `out` from `field`, the way DOS
// parses a name part into an FCB: '*' turns the rest of the field into '?'
// and ends the part; what does not fit is dropped.
void fill_field(Text field, NameTemplate& out, size_t first, size_t room) {
    size_t pos = 0;
    for (size_t i = 0; i < field.size && pos < room; ++i) {
        const unsigned char c = field[i];
        if (c == '*') {
            while (pos < room) out.at[first + pos++] = '?';
            return;
        }
        if (character_size(field, i) == 2) {
            if (pos + 2 > room) return;
            out.at[first + pos++] = static_cast<char>(c);
            out.at[first + pos++] = field.data[++i];
            continue;
        }
        out.at[first + pos++] = upper_letter(static_cast<char>(c));
    }
}

// How many bytes of `field` DOS keeps in a field of `room` bytes: whole
// characters, as many as fit.
size_t kept_bytes(Text field, size_t room) {
    size_t kept = 0;
    while (kept < field.size) {
        const size_t next = kept + character_size(field, kept);
        if (next > room) break;
        kept = next;
    }
    return kept;
}

// The first '.' of `text`, or its size. 2Eh is no trail byte, so a byte
// search finds only real dots.
size_t first_dot(Text text) {
    for (size_t i = 0; i < text.size; ++i)
        if (text.data[i] == '.') return i;
    return text.size;
}

NameTemplate blank_template() {
    NameTemplate out;
    for (char& c : out.at) c = ' ';
    return out;
}

// The characters DOS refuses in a file name, besides control characters
// and the blank. The dot only separates the extension.
constexpr bool forbidden(unsigned char c) {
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

// The bytes a DOS kernel refuses in a name it creates, besides the
// wildcards and the dot.
bool refused_in_new_name(unsigned char c) {
    if (c < 0x20) return true;
    switch (c) {
        case '"': case '+': case ',': case ':': case ';': case '<': case '=': case '>':
        case '[': case ']': case '|':
            return true;
        default:
            return false;
    }
}

}  // namespace

Span next_component(Text path, size_t from) {
    size_t at = from;
    while (at < path.size && is_separator(path.data[at])) ++at;
    const size_t begin = at;
    while (at < path.size && !is_separator(path.data[at])) at += character_size(path, at);
    return Span{begin, at};
}

size_t name_start(Text path) {
    size_t start = drive_length(path);
    for (size_t i = start; i < path.size; ++i) {
        if (is_lead_byte(path[i])) ++i;  // its trail byte is no separator
        else if (is_separator(path.data[i])) start = i + 1;
    }
    return start;
}

bool ends_with_separator(Text path) {
    const size_t start = name_start(path);
    return start == path.size && start > drive_length(path);
}

bool is_single_name(Text name) {
    if (name.size == 0 || name_start(name) != 0) return false;
    // ':', '*' and '?' lie below 40h, where no trail byte does.
    for (size_t i = 0; i < name.size; ++i)
        if (name.data[i] == ':' || name.data[i] == '*' || name.data[i] == '?') return false;
    return true;
}

Component read_component(Text part) {
    Component out{Form::name, 0, {}, 0};
    auto add = [&out](Text bytes) {
        for (size_t i = 0; i < bytes.size; ++i) out.cut[out.cut_size++] = bytes.data[i];
    };
    if ((part.size == 1 && part.data[0] == '.') || (part.size == 2 && part.data[0] == '.' && part.data[1] == '.')) {
        out.form = part.size == 1 ? Form::current : Form::parent;
        out.size = part.size;
        add(part);
        return out;
    }
    const size_t dot = first_dot(part);
    // One dot at most, with a name before it; a dot that ends the
    // component is dropped, so "NAME." is NAME.
    if (dot < part.size && (dot == 0 || first_dot(part.from(dot + 1)) != part.size - dot - 1)) {
        out.form = Form::invalid;
        return out;
    }
    out.size = dot + 1 == part.size ? dot : part.size;
    const Text base = part.part(0, dot);
    add(base.part(0, kept_bytes(base, 8)));
    if (dot + 1 < part.size) {
        const Text extension = part.from(dot + 1);
        out.cut[out.cut_size++] = '.';
        add(extension.part(0, kept_bytes(extension, 3)));
    }
    return out;
}

NewName check_new_name(Text part) {
    for (size_t i = 0; i < part.size; ++i)
        if (part.data[i] == '*' || part.data[i] == '?') return NewName::wildcard;
    const Component read = read_component(part);
    if (read.form != Form::name || read.cut_size == 0) return NewName::refused;
    const Text kept(read.cut, read.cut_size);
    for (size_t i = 0; i < kept.size; i += character_size(kept, i))
        if (character_size(kept, i) == 1 && refused_in_new_name(kept[i])) return NewName::refused;
    return NewName::accepted;
}

Error new_name_error(Text path) {
    for (size_t i = 0; i < path.size; ++i)
        if (path.data[i] == '*' || path.data[i] == '?') return Error::path_not_found;
    const Text name = path.from(name_start(path));
    if (name.size == 0 || read_component(name).form != Form::name) return Error::none;
    return check_new_name(name) == NewName::accepted ? Error::none : Error::file_not_found;
}

Device device_named(Text component) {
    // The names of each length, each followed by its device's number, a NUL
    // after each length's names; no name holds a byte below 20h. A search
    // tests each name it lists and a path each of its components, so only
    // the names of the component's own length are compared, and most
    // components are turned away by their length alone.
    static const char devices[] =
        "NUL\1CON\2AUX\3PRN\4\0"
        "COM1\3COM2\3COM3\3COM4\3LPT1\4LPT2\4LPT3\4\0"
        "CLOCK$\5";
    const size_t base = first_dot(component);
    const char* d;
    switch (base) {
        case 3: d = devices; break;
        case 4: d = devices + 4 * 4 + 1; break;
        case 6: d = devices + 4 * 4 + 1 + 7 * 5 + 1; break;
        default: return Device::none;
    }
    for (; *d; d += base + 1) {
        size_t i = 0;
        while (i < base && upper_letter(component.data[i]) == d[i]) ++i;
        if (i == base) return static_cast<Device>(d[base]);
    }
    return Device::none;
}

NameTemplate pattern_template(Text pattern) {
    NameTemplate out = blank_template();
    const size_t dot = first_dot(pattern);
    fill_field(pattern.part(0, dot), out, 0, 8);
    if (dot < pattern.size) fill_field(pattern.from(dot + 1), out, 8, 3);
    return out;
}

NameTemplate name_template(Text dos_name) {
    NameTemplate out = blank_template();
    const Component read = read_component(dos_name);
    if (read.form == Form::current || read.form == Form::parent) {
        for (size_t i = 0; i < read.size; ++i) out.at[i] = '.';
        return out;
    }
    const size_t dot = first_dot(dos_name);
    for (size_t i = 0; i < dot && i < 8; ++i) out.at[i] = dos_name.data[i];
    for (size_t i = dot + 1; i < dos_name.size && i < dot + 4; ++i) out.at[8 + i - dot - 1] = dos_name.data[i];
    return out;
}

bool template_matches(const NameTemplate& pattern, const NameTemplate& name) {
    for (size_t i = 0; i < sizeof pattern.at; ++i)
        if (pattern.at[i] != '?' && pattern.at[i] != name.at[i]) return false;
    return true;
}

bool wildcard_matches(Text pattern, Text dos_name) {
    return template_matches(pattern_template(pattern), name_template(dos_name));
}

namespace {

// What read_host_name makes of each byte: the byte a name shows for it
// (an ASCII letter upper-cased), or one of the marks below, which stand
// where no byte of a valid name can (a NUL and control characters are
// refused, so none is shown).
constexpr uint8_t end_mark = 0, refused = 1, lead_mark = 2, dot_mark = 3;

struct ByteTable {
    uint8_t shown[256];
};

constexpr ByteTable make_byte_table() {
    ByteTable table{};
    for (unsigned c = 0; c < 256; ++c) {
        const unsigned char b = static_cast<unsigned char>(c);
        table.shown[c] = b == '\0'          ? end_mark
                         : b == '.'         ? dot_mark
                         : is_lead_byte(b)  ? lead_mark
                         : forbidden(b)     ? refused
                                            : static_cast<uint8_t>(upper_letter(static_cast<char>(b)));
    }
    return table;
}

constexpr ByteTable byte_table = make_byte_table();
static_assert(byte_table.shown[' '] == refused && byte_table.shown['a'] == 'A' && byte_table.shown[0x95] == lead_mark,
              "the marks stand only where no name byte can");

}  // namespace

namespace {

constexpr bool little_endian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// A word whose first `count` bytes in memory (1 to its size) are set and
// the others clear.
template <typename Word>
constexpr Word first_bytes(size_t count) {
    constexpr size_t bits = 8 * sizeof(Word);
    if (8 * count >= bits) return static_cast<Word>(~Word(0));
    return little_endian ? static_cast<Word>((Word(1) << (8 * count)) - 1) : static_cast<Word>(~(~Word(0) >> (8 * count)));
}

// The word's bytes past the first `count` made blanks.
template <typename Word>
constexpr Word padded(Word bytes, size_t count) {
    constexpr Word blanks = static_cast<Word>(0x2020202020202020u);
    return static_cast<Word>((bytes & first_bytes<Word>(count)) | (blanks & ~first_bytes<Word>(count)));
}

}  // namespace

size_t read_host_name(const char* host_name, HostName& out) {
    for (char& c : out.shown) c = '\0';
    // `dot` is where the extension begins, 0 for a name without one. A
    // name takes at most 12 bytes, so the bytes read stop at the 13th; the
    // parts' own limits are looked at once the name has ended.
    size_t at = 0, dot = 0;
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(host_name[at]);
        const uint8_t shown = byte_table.shown[c];
        if (shown > dot_mark) {
            if (at == 12) return 0;
            out.shown[at++] = static_cast<char>(shown);
            continue;
        }
        if (shown == end_mark) break;
        if (shown == refused) return 0;
        if (shown == dot_mark) {
            // One dot, with a name of at most eight bytes before it.
            if (dot != 0 || at == 0 || at > 8) return 0;
            out.shown[at++] = '.';
            dot = at;
            continue;
        }
        // A double-byte character; its trail byte is any DOS accepts as one
        // (a NUL or a dot is none) and is not a letter to upper-case.
        const unsigned char trail = static_cast<unsigned char>(host_name[at + 1]);
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC || at + 2 > 12) return 0;
        out.shown[at] = static_cast<char>(c);
        out.shown[at + 1] = static_cast<char>(trail);
        at += 2;
    }
    // At most eight bytes before the dot, one to three after it: a double-
    // byte character that does not fit whole in its part makes it too long.
    const size_t base = dot != 0 ? dot - 1 : at;
    if (at == 0 || base > 8 || (dot != 0 && (at == dot || at - dot > 3))) return 0;
    out.size = static_cast<uint8_t>(at);
    out.base = static_cast<uint8_t>(base);
    // The FCB positions: the name's part before the dot and its extension,
    // each padded with blanks. `shown` is NUL-padded past the name.
    uint64_t part;
    __builtin_memcpy(&part, out.shown, sizeof part);
    part = padded(part, base);
    __builtin_memcpy(out.fcb.at, &part, sizeof part);
    uint32_t extension = 0;
    if (dot != 0) __builtin_memcpy(&extension, out.shown + dot, sizeof extension);
    extension = padded(extension, dot != 0 ? at - dot : 0);
    __builtin_memcpy(out.fcb.at + 8, &extension, 3);
    return at;
}

size_t dos_name_into(Text host_name, char* out) {
    if (host_name.size == 0 || host_name.size > 12) return 0;
    char terminated[13];
    for (size_t i = 0; i < host_name.size; ++i) terminated[i] = host_name.data[i];
    terminated[host_name.size] = '\0';
    HostName read;
    // A NUL inside the text ends the read early: no valid name either.
    if (read_host_name(terminated, read) != host_name.size) return 0;
    if (device_named(read) != Device::none) return 0;
    for (size_t i = 0; i <= host_name.size; ++i) out[i] = read.shown[i];
    return host_name.size;
}

void upper_case(char* text, size_t size, bool dbcs) {
    for (size_t i = 0; i < size; ++i) {
        if (dbcs && is_lead_byte(static_cast<unsigned char>(text[i]))) {
            ++i;  // the trail byte is not a letter, whatever it looks like
            continue;
        }
        text[i] = upper_letter(text[i]);
    }
}

}  // namespace dos::names
