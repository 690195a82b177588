// The program's start after the start-up code: the arguments from the PSP
// command tail, argument 0 from the environment, the program's dos_main,
// the check that the stack stayed within its room, and last the program
// that the run asked to be started at its end.
#include <stddef.h>
#include <stdint.h>

#include "platform/dos.h"
#include "platform/dos/environment_block.h"
#include "platform/dos/int21.h"
#include "platform/dos/runtime.h"
#include "platform/storage.h"

uint16_t dos::real::dos_psp_segment = 0;

namespace dos::real {

namespace {

// The tail holds at most 126 characters, so at most 63 arguments split by
// blanks, and argument 0 and the terminating null come on top.
constexpr uint8_t tail_offset = 0x81;
constexpr uint8_t tail_room = 126;
constexpr uint8_t argument_capacity = 1 + tail_room / 2 + 1;

// The full path DOS 3 puts after the environment; DOS paths are far
// shorter than this.
constexpr uint8_t program_path_room = 127;

UNZEROED_STORAGE char tail[tail_room + 1];
UNZEROED_STORAGE char program_path[program_path_room + 1];
UNZEROED_STORAGE char* arguments[argument_capacity];

// Copies the path after the environment strings and their count word into
// program_path; an environment without one leaves it empty. The path is cut
// at its room and never read past the environment's 32 KB.
void read_program_path() {
    const uint16_t env = environment_segment();
    const uint16_t at = program_path_offset(env);
    const uint16_t end = at < environment_limit - program_path_room ? static_cast<uint16_t>(at + program_path_room)
                                                                    : environment_limit;
    const uint16_t length = static_cast<uint16_t>(find_byte_far(env, at, end, 0) - at);
    peek_bytes(env, at, program_path, length);
    program_path[length] = '\0';
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits the tail in place as DOS C runtimes do: blanks and tabs separate
// arguments; a double quote starts a quoted part that the next one ends,
// the blanks inside it are kept and the quotes themselves dropped, so
// "KITE CRAFT" is one argument and "" an empty one. A backslash is an
// ordinary character (it separates DOS path names), so there is no way to
// put a double quote itself into an argument.
int split_tail() {
    const uint16_t psp = dos_psp_segment;
    uint8_t length = peek_byte(psp, 0x80);
    if (length > tail_room) length = tail_room;
    peek_bytes(psp, tail_offset, tail, length);
    if (const void* cr = __builtin_memchr(tail, '\r', length))
        length = static_cast<uint8_t>(static_cast<const char*>(cr) - tail);
    tail[length] = '\0';

    int count = 1;
    char* read = tail;
    while (*read) {
        while (is_blank(*read)) ++read;
        if (!*read) break;
        // Unquoting only ever shortens the text, so it is written over
        // itself, each argument ended by a NUL where its separator was.
        char* start = read;
        char* write = read;
        bool quoted = false;
        while (*read && (quoted || !is_blank(*read))) {
            if (*read == '"') quoted = !quoted;
            else *write++ = *read;
            ++read;
        }
        const bool more = *read != '\0';
        *write = '\0';
        arguments[count++] = start;
        if (more) ++read;
    }
    arguments[count] = nullptr;
    return count;
}

// The lowest bytes of the stack must still hold the paint: otherwise the
// stack ran over its bottom into the .bss below it. A frame whose locals
// are not all written could step over the guard unseen, so it is wider
// than most frames' unwritten parts.
constexpr uint8_t guard_bytes = 64;

extern "C" char stack_bottom[];
extern "C" char stack_top[];
extern "C" char stack_paint[];

bool stack_guard_intact() {
    const uint32_t paint = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(stack_paint)) * 0x01010101u;
    const char* at = stack_bottom;
    uint32_t left = guard_bytes / 4;
    bool intact;
    // REPE SCASD: the guard a double word at a time (mz.ld aligns it).
    asm volatile("repe scasl" : "+D"(at), "+c"(left), "=@ccz"(intact) : "a"(paint) : "memory");
    return intact;
}

void say_stack_overflow() {
    static const char message[] = "Stack overflow: the program's data may be damaged.\r\n";
    Registers r{};
    r.ax = 0x4000;
    r.bx = stderr_handle;
    r.cx = sizeof message - 1;
    r.dx = offset_of(message);
    int21(r);
}

}  // namespace

uint16_t environment_segment() {
    const uint16_t psp = dos_psp_segment;
    return peek_word(psp, 0x2C);
}

uint16_t stack_low_water() {
    const char paint = static_cast<char>(reinterpret_cast<uintptr_t>(stack_paint));
    const char* p = stack_bottom;
    while (p < stack_top && *p == paint) ++p;
    return offset_of(p);
}

}  // namespace dos::real

// Called by the start-up code with DS = SS = ES = DGROUP; gives the exit
// code back to it.
extern "C" int dos_runtime_main() {
    using namespace dos::real;
    start_heap();
    read_program_path();
    arguments[0] = program_path;
    const int argc = split_tail();
    const int code = dos_main(argc, arguments) & 0xFF;
    report_usage();
    // A run whose stack ran over may have damaged what it prepared: it
    // starts nothing.
    if (!stack_guard_intact()) {
        say_stack_overflow();
        return 0xFF;
    }
    start_prepared_program(static_cast<uint8_t>(code));
    return code;
}
