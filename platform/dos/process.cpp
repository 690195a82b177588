// Starting programs with EXEC (4B00h) and waiting for them, as DOS C
// runtimes do it: the search along PATH is the program's own work, and a
// batch file cannot be EXECed at all, so it goes to the command
// interpreter.
#include <stdint.h>

#include "platform/dos.h"
#include "platform/dos/int21.h"
#include "platform/dos/runtime.h"
#include "platform/names/dos_names.h"

// In start.S: EXEC with SS:SP kept across it. AX in the low word, the carry
// flag in bit 16.
extern "C" __attribute__((regparm(0))) uint32_t dos_exec_call(const char* path, void* parameter_block);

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

// An unopened file control block as 29h fills it.
struct FileControlBlock {
    uint8_t bytes[37];
};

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

// 29h: the FCB made from the next file name at `text`; gives back where the
// name ended, so the second FCB can take the one after it.
const char* parse_name(const char* text, FileControlBlock& fcb) {
    Registers r{};
    r.ax = 0x2901;  // skip leading separators
    r.si = offset_of(text);
    r.di = offset_of(&fcb);
    r.es = data_segment();
    int21(r);
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(r.si));
}

// EXEC of `path` with `tail`, waiting for it; the child's exit code.
Result<uint8_t> exec(const char* path, CommandTail& tail) {
    // The blocks the heap has given back go to the child.
    if (!cut_program_block()) return {0, Error::not_enough_memory};
    FileControlBlock fcb1{}, fcb2{};
    tail.text[tail.length] = '\0';  // 29h stops at the NUL, then the CR is put back
    parse_name(parse_name(tail.text, fcb1), fcb2);
    tail.text[tail.length] = '\r';
    const uint16_t ds = data_segment();
    ParameterBlock block{0, offset_of(&tail), ds, offset_of(&fcb1), ds, offset_of(&fcb2), ds};
    const uint32_t result = dos_exec_call(path, &block);
    if (result & 0x10000) return {0, static_cast<Error>(result & 0xFFFF)};
    Registers r{};
    r.ax = 0x4D00;
    int21(r);
    return {static_cast<uint8_t>(r.ax & 0xFF), Error::none};
}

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

// Runs `interpreter` with the tail " /c LINE".
Result<uint8_t> run_interpreter(const char* interpreter, const char* line) {
    CommandTail tail;
    const char* words[] = {line, nullptr};
    if (!make_tail(tail, "/c", words)) return {0, Error::bad_environment};
    return exec(interpreter, tail);
}

}  // namespace

Result<uint8_t> spawn_program(const char* name, const char* const* arguments) {
    if (!name || !*name) return {0, Error::file_not_found};
    char found[path_room + 1];
    const char* extension = search(name, found);
    if (!extension) return {0, Error::file_not_found};
    const char* const* rest = arguments && arguments[0] ? arguments + 1 : nullptr;

    if (is_batch(extension) || (extension[0] == '\0' && names_batch(found))) {
        // "COMSPEC /c BATCH ARGS": the batch path and the arguments make
        // the interpreter's command line.
        char line[tail_room + 1];
        uint16_t length = 0;
        line[0] = '\0';
        if (!append(line, length, tail_room, found)) return {0, Error::bad_environment};
        for (; rest && *rest; ++rest)
            if (!append(line, length, tail_room, " ") || !append(line, length, tail_room, *rest))
                return {0, Error::bad_environment};
        return run_command_line(line);
    }
    CommandTail tail;
    // The tail is the arguments after argument 0, each after a blank, as
    // DOS C runtimes join them (no quoting is added).
    if (!make_tail(tail, nullptr, rest)) return {0, Error::bad_environment};
    return exec(found, tail);
}

Result<uint8_t> run_command_line(const char* command_line) {
    const char* line = command_line ? command_line : "";
    char interpreter[path_room + 1];
    Result<uint16_t> comspec = get_environment("COMSPEC", interpreter, path_room);
    if (comspec.ok() && comspec.value > 0 && comspec.value <= path_room) {
        Result<uint8_t> ran = run_interpreter(interpreter, line);
        if (ran.ok() || ran.error == Error::bad_environment) return ran;
    }
    // No usable COMSPEC: COMMAND.COM from the current directory or PATH.
    if (!search("COMMAND.COM", interpreter)) return {0, Error::file_not_found};
    return run_interpreter(interpreter, line);
}

}  // namespace dos
