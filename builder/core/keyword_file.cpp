#include "builder/core/keyword_file.h"
#include "builder/core/notes.h"

#include "platform/dos.h"
#include "platform/hints.h"
#include "common/streams.h"
#include "common/text.h"
#include "builder/state/work_area.h"

namespace keyword_file {

namespace {

// Argument 0 split as DOS runtimes split a path: the drive ("C:"), the
// directory with its trailing separator, and the name without the
// extension that begins at the name's last dot.
struct ProgramPath {
    FixedText<path_work_room> drive_and_dir;
    FixedText<path_work_room> name;
};

void split_program_path(const char* path, ProgramPath& out) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || (p == path + 1 && *p == ':')) name = p + 1;
    out.drive_and_dir.assign_at_most(path, static_cast<size_t>(name - path));
    const char* dot = nullptr;
    for (const char* p = name; *p; ++p)
        if (*p == '.') dot = p;
    size_t n = dot ? static_cast<size_t>(dot - name) : text::length(name);
    out.name.assign_at_most(name, n);
}

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The reader's buffers, in the run's shared work area while it reads.
struct ReaderWork {
    ProgramPath program;
    FixedText<path_work_room> file_name;
    char path[path_work_room + 1];
    TextInput input;
    char line[line_room + 1];
    FixedText<line_room> token;
    char expanded[expanded_room + 1];
    FixedText<line_room> variable;
    FixedText<expanded_room> value;
};

}  // namespace

void locate(const char* program_path, const char* named, char* path, WorkArea& area) {
    ReaderWork& work = area.as<ReaderWork>();
    ProgramPath& program = work.program;
    split_program_path(program_path, program);
    TextRef out{path, path_work_room};
    if (named) {
        if (!*named) {
            out.clear();
            return;
        }
        FixedText<path_work_room>& file_name = work.file_name;
        file_name.assign(named);
        if (!text::find_byte(file_name.data, '.')) file_name.append(".DAT");
        if (text::find_byte(file_name.data, '\\')) {
            out.assign(file_name.data);
        } else {
            out.assign(program.drive_and_dir.data);
            out.append(file_name.data);
        }
        return;
    }
    out.assign(program.drive_and_dir.data);
    out.append(program.name.data);
    out.append(".DAT");
}

namespace {

// The keywords by their second byte: for each letter, the first keyword
// whose name goes on with it, and for each keyword the next one that does,
// in table order (-1 for none).
struct KeywordChains {
    int8_t first[26];
    int8_t next[keyword_count];
};

constexpr KeywordChains make_chains() {
    KeywordChains c{};
    for (int8_t& f : c.first) f = -1;
    int8_t last[26] = {};
    for (int8_t& l : last) l = -1;
    for (int k = 0; k < keyword_count; ++k) {
        c.next[k] = -1;
        const int letter = keyword_table_text[k * keyword_width + 1] - 'A';
        if (last[letter] < 0) c.first[letter] = static_cast<int8_t>(k);
        else c.next[last[letter]] = static_cast<int8_t>(k);
        last[letter] = static_cast<int8_t>(k);
    }
    return c;
}

constexpr KeywordChains keyword_chains = make_chains();

// The keywords by their whole names, which almost every line of a keyword
// file spells out: a table of 128 places, each keyword in the place its
// name's hash gives or, when that is taken, in the next free one. A token
// that is a keyword's whole name is answered from the table; any other token
// (a part of a name, or no name) goes the way of the chains. The answer for
// a whole name is the first keyword in table order that begins with it, as
// the chains would give ("@MAINF" begins "@MAINFOOT" too, and comes first).
struct KeywordPlaces {
    int8_t keyword[128];  // -1 for a free place
    uint8_t name_length[keyword_count];
    int8_t answer[keyword_count];
};

constexpr unsigned name_hash(const char* token, size_t n) {
    return (static_cast<unsigned>(n) + static_cast<unsigned char>(token[1]) * 3u +
            static_cast<unsigned char>(token[n - 1]) * 5u + static_cast<unsigned char>(token[n - 2]) * 7u) &
           127u;
}

constexpr KeywordPlaces make_places() {
    KeywordPlaces p{};
    for (int8_t& k : p.keyword) k = -1;
    for (int k = 0; k < keyword_count; ++k) {
        const char* name = keyword_table_text + k * keyword_width;
        size_t n = 0;
        while (n < static_cast<size_t>(keyword_width) && name[n] != ' ') ++n;
        p.name_length[k] = static_cast<uint8_t>(n);
        unsigned h = name_hash(name, n);
        while (p.keyword[h] >= 0) h = (h + 1) & 127u;
        p.keyword[h] = static_cast<int8_t>(k);
        // The first keyword whose place in the table begins with this name.
        for (int j = 0; j <= k; ++j) {
            const char* other = keyword_table_text + j * keyword_width;
            size_t i = 0;
            while (i < n && other[i] == name[i]) ++i;
            if (i == n) {
                p.answer[k] = static_cast<int8_t>(j);
                break;
            }
        }
    }
    return p;
}

constexpr KeywordPlaces keyword_places = make_places();

// find_keyword for a token of `n` bytes.
int find_known_keyword(const char* token, size_t n) {
    constexpr size_t table_length = keyword_count * keyword_width;
    // '@' stands only at the start of each keyword's place in the table, so
    // a token that begins with it can only be found there: the keywords
    // whose second byte is the token's are tried, in table order. Any other
    // token is looked for anywhere in the table.
    if (n >= 2 && token[0] == '@') {
        if (token[1] < 'A' || token[1] > 'Z') return -1;
        if (n >= 3 && n < static_cast<size_t>(keyword_width)) {
            for (unsigned h = name_hash(token, n); keyword_places.keyword[h] >= 0; h = (h + 1) & 127u) {
                const int k = keyword_places.keyword[h];
                if (keyword_places.name_length[k] == n &&
                    __builtin_memcmp(keyword_table_text + k * keyword_width, token, n) == 0)
                    return keyword_places.answer[k];
            }
        }
        // The third byte decides most keywords of a chain without a call.
        for (int k = keyword_chains.first[token[1] - 'A']; k >= 0; k = keyword_chains.next[k]) {
            const size_t at = static_cast<size_t>(k) * keyword_width;
            if (at + n > table_length) break;
            if (n > 2 && keyword_table_text[at + 2] != token[2]) continue;
            if (__builtin_memcmp(keyword_table_text + at, token, n) == 0) return k;
        }
        return -1;
    }
    const char* at = text::find_in(keyword_table_text, table_length, token, n);
    if (!at) return -1;
    return static_cast<int>((at - keyword_table_text) / keyword_width);
}

}  // namespace

int find_keyword(const char* token) { return find_known_keyword(token, text::length(token)); }

namespace {

// expand for a raw value of `raw_length` bytes; gives back the length of
// what it wrote.
size_t expand_known(const char* raw, size_t raw_length, char* out, ReaderWork& work) {
    // Most values name no variable: copied whole, cut at the room.
    if (!__builtin_memchr(raw, '%', raw_length)) {
        const size_t n = raw_length < expanded_room ? raw_length : expanded_room;
        __builtin_memcpy(out, raw, n);
        out[n] = '\0';
        return n;
    }
    char* const end = out + expanded_room;
    char* w = out;
    auto put = [&](char c) {
        if (w < end) *w++ = c;
    };
    const char* p = raw;
    while (*p) {
        unsigned char next = static_cast<unsigned char>(p[1]);
        if (p[0] == '%' && next == '%') {
            put('%');
            p += 2;
            if (*p) put(*p++);
            continue;
        }
        if (p[0] == '%' && next >= 0x3A && next <= 0x7F) {
            const char* close = p + 1;
            while (*close && *close != '%' && *close != ' ') ++close;
            if (*close == '%') {
                FixedText<line_room>& name = work.variable;
                name.assign_at_most(p + 1, static_cast<size_t>(close - (p + 1)));
                FixedText<expanded_room>& value = work.value;
                if (dos::get_environment(name.data, value.data, expanded_room).ok())
                    for (const char* v = value.data; *v; ++v) put(*v);
                p = close + 1;
                if (*p) put(*p++);
                continue;
            }
        }
        put(*p++);
    }
    *w = '\0';
    return static_cast<size_t>(w - out);
}

// cut_fields for an expanded value of `length` bytes.
void cut_known_fields(char* expanded, size_t length, Fields& fields) {
    static char empty[1] = "";
    for (const char*& f : fields.field) f = empty;
    char* const end = expanded + length;
    char* p = expanded;
    while (*p == ' ') ++p;
    fields.field[0] = p;
    for (int i = 1; i < 4; ++i) {
        char* comma = static_cast<char*>(__builtin_memchr(p, ',', static_cast<size_t>(end - p)));
        if (!comma) return;
        *comma = '\0';
        p = comma + 1;
        while (*p == ' ') ++p;
        fields.field[i] = p;
    }
}

}  // namespace

void expand(const char* raw, char* out, WorkArea& area) {
    (void)expand_known(raw, text::length(raw), out, area.as<ReaderWork>());
}

void cut_fields(char* expanded, Fields& fields) { cut_known_fields(expanded, text::length(expanded), fields); }

}  // namespace keyword_file

namespace {

using namespace keyword_file;

// One line of `length` bytes: gives back false only when the heap ran out.
bool take_line(char* line, size_t length, unsigned line_number, ReaderWork& work) {
    char* p = line;
    while (is_blank_or_tab(*p)) ++p;
    if (*p == '\0' || *p == ';' || *p == '%') return true;

    FixedText<line_room>& token = work.token;
    while (is_blank_or_tab(*p) || *p == '=') ++p;
    char* start = p;
    // Bytes from 'a' up may need upper-casing (or begin a double-byte
    // character); a token without one is taken as it stands.
    bool lower = false;
    for (; *p && !is_blank_or_tab(*p) && *p != '='; ++p) lower |= static_cast<unsigned char>(*p) >= 'a';
    if (p == start) return true;
    // The token as it stands, at most a line long, then upper-cased.
    const size_t token_length = static_cast<size_t>(p - start);
    __builtin_memcpy(token.data, start, token_length);
    token.data[token_length] = '\0';
    if (lower) text::upper_case(token.data);
    int index = find_known_keyword(token.data, token_length);
    if (index < 0) return true;

    char* equals = static_cast<char*>(__builtin_memchr(line, '=', length));
    if (!equals) {
        console::print(dos::stdout_handle, "err menugen.dat(%u)\n\n", line_number & 0xFFFFu);
        return true;
    }
    const char* raw = equals + 1;
    char* expanded = work.expanded;
    const size_t expanded_length = expand_known(raw, length - static_cast<size_t>(raw - line), expanded, work);
    Fields fields;
    cut_known_fields(expanded, expanded_length, fields);
    return apply_keyword(index, raw, fields);
}

template <size_t N>
void end_with_backslash(FixedText<N>& setting) {
    if (setting.last() == '\\') return;
    // A value that fills the room gives up its last byte for the backslash.
    size_t n = setting.length();
    if (n == N) setting.data[n - 1] = '\0';
    text::add_trailing_backslash(setting.data, N);
}

// An empty `setting` takes the value of TMP, or of TEMP when TMP is not
// defined; the note names the variable that gave it (`from_tmp`,
// `from_temp`: the keyword and the variable's name).
template <size_t N>
void fill_from_tmp(FixedText<N>& setting, const char* from_tmp, const char* from_temp) {
    if (!setting.empty()) return;
    const char* from = from_tmp;
    if (!text::fill_from_environment(setting.data, setting.room, "TMP")) {
        if (!text::fill_from_environment(setting.data, setting.room, "TEMP")) return;
        from = from_temp;
    }
    dos::note(static_cast<uint8_t>(MenugenNote::from_environment), from);
}

void fill_from_environment() {
    Settings& s = settings();
    fill_from_tmp(s.tmpdir, "@TMPDIR TMP", "@TMPDIR TEMP");
    text::remove_trailing_backslash(s.tmpdir.data);
    (void)text::fill_from_environment(s.paddir.data, s.paddir.room, "PADDIR");
    (void)text::fill_from_environment(s.downdir.data, s.downdir.room, "DLDIR");
    (void)text::fill_from_environment(s.logdir.data, s.logdir.room, "LOGDIR");
    (void)text::fill_from_environment(s.logstyle.data, s.logstyle.room, "LOGSTY");
    fill_from_tmp(s.splitcfg, "@SPLITCFG TMP", "@SPLITCFG TEMP");
    end_with_backslash(s.splitcfg);
}

}  // namespace

KeywordFileOutcome read_keyword_file(const char* program_path, const char* named, WorkArea& area) {
    ReaderWork& work = area.as<ReaderWork>();
    char* path = work.path;
    locate(program_path, named, path, area);
    Settings& s = settings();
    // A path beyond the setting's room could not be shown in the menus as the
    // file that was read, so it is refused like a file that is not there.
    bool fits = s.keyword_file.assign(path);
    dos::Result<dos::Handle> opened{0, dos::Error::file_not_found};
    if (fits && path[0]) opened = dos::open_file(path, dos::Access::read);
    if (!opened.ok()) {
        s.keyword_file.clear();
        console::print(dos::stderr_handle, "can't open %s!!\n", path);
        return KeywordFileOutcome::cannot_open;
    }

    TextInput& input = work.input;
    input.open(opened.value);
    char* line = work.line;
    static_assert(keyword_file_max_lines == static_cast<uint16_t>(-1), "the line number wraps after the last line");
    uint16_t line_number = 1;
    bool memory_ok = true;
    bool too_long = false;
    while (memory_ok && input.read_line(line, line_room) > 0) {
        // The count wrapped: this is a line beyond the last one it can number.
        if (line_number == 0) {
            too_long = true;
            break;
        }
        size_t n = text::length(line);
        if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
        memory_ok = take_line(line, n, line_number, work);
        ++line_number;
    }
    if (s.keysep != ' ' && s.keysep != '|' && s.keysep != '/') s.keysep = '/';
    (void)dos::close_file(opened.value);
    if (!memory_ok) return KeywordFileOutcome::out_of_memory;
    // A keyword file read in part would build menus from half a
    // configuration: the run ends instead.
    if (input.failed()) {
        console::print(dos::stderr_handle, "can't read %s!!\n", path);
        return KeywordFileOutcome::cannot_read;
    }
    if (too_long) {
        console::print(dos::stderr_handle, "%s has more than %u lines!!\n", path,
                       static_cast<unsigned>(keyword_file_max_lines));
        return KeywordFileOutcome::too_long;
    }
    fill_from_environment();
    return KeywordFileOutcome::read;
}
