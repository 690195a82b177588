// Starting a program as the run's last act, as DOS C runtimes search for
// it: the search along PATH is the program's own work, and a batch file
// cannot be EXECed at all, so it goes to the command interpreter.
//
// The start is prepared when it is asked for, and made once dos_main has
// returned (entry.cpp): the program's DOS block is cut to a stub in its
// first bytes, and the stub makes the EXEC and ends the process. The
// program needs nothing of its own after the EXEC, so all the rest (the
// code, DGROUP, the near heap) goes back to DOS before it; only the
// environment block stays, which DOS copies for the program started. That
// one finds almost all the memory there was before this one. The stub, by
// its offsets from the PSP segment:
//   0000h  the PSP, as DOS keeps it (the handles, the environment segment)
//   005Ch  FCB 1 and, at 006Ch, FCB 2: the tail's first two names, by 29h
//   0080h  the command tail: its length, the text and a CR
//   0100h  the stub's code (start.S: the first bytes of the program's own
//          code), then its data, the record below, cut after the paths
//   then   the stub's stack, stub_stack_bytes, with the DTA at its bottom
// The tail and the FCBs are written into the PSP when the start is
// prepared (the program's own tail has been read by then); the record is
// copied in by the stub itself, once it runs in place of the program.
#include <stdint.h>

#include "platform/dos.h"
#include "platform/dos/int21.h"
#include "platform/dos/runtime.h"
#include "platform/names/dos_names.h"
#include "platform/storage.h"

namespace dos {

using namespace real;

namespace {

// A DOS path of up to 127 bytes and its NUL.
constexpr uint16_t path_room = 127;
// The command tail: a length byte, at most 126 characters, a CR.
constexpr uint8_t tail_room = 126;

struct CommandTail {
    uint8_t length;
    char text[tail_room + 1];  // the CR after the last character
};

// Where the stub's pieces lie in the PSP segment.
constexpr uint16_t fcb1_offset = 0x5C;
constexpr uint16_t fcb2_offset = 0x6C;
constexpr uint16_t fcbs_end = 0x80;
constexpr uint16_t tail_offset = 0x80;

struct __attribute__((packed)) ParameterBlock {
    uint16_t environment;  // 00h: 0, a copy of ours
    uint16_t tail_offset;  // 02h: far pointer to the command tail
    uint16_t tail_segment;
    uint16_t fcb1_offset;  // 06h: far pointer to FCB 1
    uint16_t fcb1_segment;
    uint16_t fcb2_offset;  // 0Ah: far pointer to FCB 2
    uint16_t fcb2_segment;
};
static_assert(sizeof(ParameterBlock) == 14, "EXEC parameter block is 14 bytes");
static_assert(__builtin_offsetof(ParameterBlock, tail_offset) == 0x02, "EXEC parameter block layout");
static_assert(__builtin_offsetof(ParameterBlock, fcb1_offset) == 0x06, "EXEC parameter block layout");
static_assert(__builtin_offsetof(ParameterBlock, fcb2_offset) == 0x0A, "EXEC parameter block layout");

// At most two programs are tried: the one found, or the interpreter that
// COMSPEC names and the COMMAND.COM found along PATH when that fails.
constexpr uint16_t paths_room = 2 * (path_room + 1) + 1;

// The stub's data; the stub reads it by these offsets (start.S).
struct __attribute__((packed)) StubData {
    uint8_t exit_code;        // 00h: what the process ends with
    uint8_t unused;           // 01h
    uint16_t saved_sp;        // 02h: the stub's own, kept across EXEC
    uint16_t trying;          // 04h: the path being tried, the same
    ParameterBlock block;     // 06h
    char paths[paths_room];   // 14h: each ended by a NUL; an empty one ends them
};
static_assert(__builtin_offsetof(StubData, block) == 0x06, "stub data layout");
static_assert(__builtin_offsetof(StubData, paths) == 0x14, "stub data layout");

// The start prepared: the record, and how much of it the stub takes; none
// while that is 0.
UNZEROED_STORAGE StubData prepared_data;
uint16_t prepared_bytes;

// Appends `s` to the text of `length` bytes in `dst` of room `room`; false
// when it does not fit, and the text is then not to be used.
bool append(char* dst, uint16_t& length, uint16_t room, const char* s) {
    for (; *s; ++s) {
        if (length >= room) return false;
        dst[length++] = *s;
    }
    dst[length] = '\0';
    return true;
}

// Builds the tail " WORD WORD ..." from `first` on, then the CR.
bool make_tail(CommandTail& tail, const char* first, const char* const* rest) {
    uint16_t length = 0;
    tail.text[0] = '\0';
    if (first && (!append(tail.text, length, tail_room, " ") || !append(tail.text, length, tail_room, first)))
        return false;
    for (; rest && *rest; ++rest)
        if (!append(tail.text, length, tail_room, " ") || !append(tail.text, length, tail_room, *rest)) return false;
    tail.length = static_cast<uint8_t>(length);
    tail.text[length] = '\r';
    return true;
}

// 29h: the FCB made from the next file name at `text`, written to the PSP
// at `offset`; gives back where the name ended, so the second FCB can take
// the one after it.
const char* parse_name(const char* text, uint16_t offset) {
    Registers r{};
    r.ax = 0x2901;  // skip leading separators
    r.si = offset_of(text);
    r.di = offset;
    r.es = dos_psp_segment;
    int21(r);
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(r.si));
}

// The tail and the FCBs made from it, into the PSP. An unopened FCB is
// zero past its name.
void put_tail(CommandTail& tail) {
    static const uint8_t zeros[fcbs_end - fcb1_offset] = {};
    poke_bytes(dos_psp_segment, fcb1_offset, zeros, sizeof zeros);
    tail.text[tail.length] = '\0';  // 29h stops at the NUL, then the CR is put back
    parse_name(parse_name(tail.text, fcb1_offset), fcb2_offset);
    tail.text[tail.length] = '\r';
    poke_bytes(dos_psp_segment, tail_offset, &tail, static_cast<uint16_t>(tail.length + 2));
}

// The list of paths to try, added to one by one.
struct PathList {
    uint16_t used = 0;
    bool add(const char* path) {
        uint16_t length = used;
        if (!append(prepared_data.paths, length, paths_room - 2, path)) return false;
        used = static_cast<uint16_t>(length + 1);
        return true;
    }
    // Arms the start with the paths added, when there is one.
    void arm() {
        if (used == 0) return;
        prepared_data.paths[used] = '\0';
        const uint16_t psp = dos_psp_segment;
        prepared_data.block = ParameterBlock{0, tail_offset, psp, fcb1_offset, psp, fcb2_offset, psp};
        prepared_bytes = static_cast<uint16_t>(__builtin_offsetof(StubData, paths) + used + 1);
    }
};

bool is_file(const char* path) {
    Result<uint16_t> attributes = get_file_attributes(path);
    return attributes.ok() && !(attributes.value & (attr_directory | attr_volume));
}

// `place` (a directory, empty for the current one) joined with `name` and
// `extension` into `out`; false when it does not fit.
bool join(char* out, const char* place, uint16_t place_length, const char* name, const char* extension) {
    uint16_t length = 0;
    out[0] = '\0';
    for (uint16_t i = 0; i < place_length; ++i) {
        if (length >= path_room) return false;
        out[length++] = place[i];
    }
    out[length] = '\0';
    // C:\BIN and C: are joined as C:\BIN\NAME and C:NAME.
    if (names::name_start(names::Text(out, length)) < length && !append(out, length, path_room, "\\")) return false;
    return append(out, length, path_room, name) && append(out, length, path_room, extension);
}

// Looks for `name` in the current directory and then in each directory of
// PATH; with no extension in the name, NAME.COM, NAME.EXE and NAME.BAT are
// tried in each place, in this order. A name with a directory part is only
// looked for there. Gives back the extension found ("" when the name had
// one) with the whole path in `found`, or null.
const char* search(const char* name, char* found) {
    static const char* const extensions[] = {".COM", ".EXE", ".BAT"};
    static const char* const as_given[] = {""};
    const uint16_t name_length = static_cast<uint16_t>(__builtin_strlen(name));
    const uint16_t start = static_cast<uint16_t>(names::name_start(names::Text(name, name_length)));
    const bool directory = start > 0;
    bool extension = false;
    for (uint16_t i = start; i < name_length; ++i)
        if (name[i] == '.') extension = true;
    const char* const* tries = extension ? as_given : extensions;
    const uint8_t try_count = extension ? 1 : 3;

    auto try_place = [&](const char* place, uint16_t length) -> const char* {
        for (uint8_t i = 0; i < try_count; ++i)
            if (join(found, place, length, name, tries[i]) && is_file(found)) return tries[i];
        return nullptr;
    };
    if (const char* hit = try_place("", 0)) return hit;
    if (directory) return nullptr;

    // PATH as far as the room holds it. When the value is longer, the
    // entry the cut runs into is not tried: cut mid-name it could name
    // another directory (C:\BIN of C:\BINARIES), whose program would then
    // be started in place of the one PATH leads to.
    char path[path_room + 1];
    Result<uint16_t> got = get_environment("PATH", path, path_room);
    if (!got.ok()) return nullptr;
    const bool whole = got.value <= path_room;
    const char* entry = path;
    for (;;) {
        const char* end = entry;
        while (*end && *end != ';') ++end;
        if (end > entry && (*end == ';' || whole))
            if (const char* hit = try_place(entry, static_cast<uint16_t>(end - entry))) return hit;
        if (!*end) return nullptr;
        entry = end + 1;
    }
}

bool is_batch(const char* extension) {
    return extension[0] == '.' && extension[1] == 'B' && extension[2] == 'A' && extension[3] == 'T';
}

// "NAME.BAT" in any letter case, for a name given with its extension.
bool names_batch(const char* path) {
    const char* dot = nullptr;
    for (const char* p = path; *p; ++p)
        if (*p == '.') dot = p;
    if (!dot) return false;
    char upper[5] = {};
    for (uint8_t i = 0; i < 4 && dot[i]; ++i)
        upper[i] = (dot[i] >= 'a' && dot[i] <= 'z') ? static_cast<char>(dot[i] - 'a' + 'A') : dot[i];
    return upper[4] == '\0' && is_batch(upper) && dot[4] == '\0';
}

}  // namespace

void start_program_at_exit(const char* name, const char* const* arguments) {
    prepared_bytes = 0;
    if (!name || !*name) return;
    char found[path_room + 1];
    const char* extension = search(name, found);
    if (!extension) return;
    const char* const* rest = arguments && arguments[0] ? arguments + 1 : nullptr;

    if (is_batch(extension) || (extension[0] == '\0' && names_batch(found))) {
        // "COMSPEC /c BATCH ARGS": the batch path and the arguments make
        // the interpreter's command line.
        char line[tail_room + 1];
        uint16_t length = 0;
        line[0] = '\0';
        if (!append(line, length, tail_room, found)) return;
        for (; rest && *rest; ++rest)
            if (!append(line, length, tail_room, " ") || !append(line, length, tail_room, *rest)) return;
        run_command_line_at_exit(line);
        return;
    }
    // The tail is the arguments after argument 0, each after a blank, as
    // DOS C runtimes join them (no quoting is added).
    CommandTail tail;
    if (!make_tail(tail, nullptr, rest)) return;
    PathList paths;
    if (!paths.add(found)) return;
    put_tail(tail);
    paths.arm();
}

void run_command_line_at_exit(const char* command_line) {
    prepared_bytes = 0;
    CommandTail tail;
    const char* words[] = {command_line ? command_line : "", nullptr};
    if (!make_tail(tail, "/c", words)) return;
    // The interpreter COMSPEC names, when it is set and fits; then, for
    // when that cannot be started, COMMAND.COM from the current directory
    // or PATH. Both are looked for now: once the stub runs, the search is
    // gone with the rest of the program.
    PathList paths;
    char interpreter[path_room + 1];
    Result<uint16_t> comspec = get_environment("COMSPEC", interpreter, path_room);
    if (comspec.ok() && comspec.value > 0 && comspec.value <= path_room) paths.add(interpreter);
    if (search("COMMAND.COM", interpreter)) paths.add(interpreter);
    if (paths.used == 0) return;
    put_tail(tail);
    paths.arm();
}

}  // namespace dos

namespace dos::real {

// In start.S: copies the stub's code and data into place and runs it, with
// the record at `data` of `bytes` bytes; never comes back.
extern "C" __attribute__((regparm(2), noreturn)) void dos_hand_over(const void* data, uint16_t bytes);

void start_prepared_program(uint8_t exit_code) {
    if (prepared_bytes == 0) return;
    prepared_data.exit_code = exit_code;
    dos_hand_over(&prepared_data, prepared_bytes);
}

}  // namespace dos::real
