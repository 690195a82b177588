// IOBASE: the benchmark's baseline. It makes the DOS calls that a MENUGEN
// run makes to read its inputs, list its folders and write its menu, and
// does next to nothing else, so that a run's figure beside it shows what
// the run's own work costs. Built for DOS (IOBASE.EXE, measured in emulated
// cycles inside DOSBox) and for the host (build/iobase, timed beside the
// native build) from this one source.
//
//   IOBASE PLAN [N]
//
// PLAN is a text file of steps, one a line, fields split by single blanks:
//   R PATH CHUNK [READS]  open PATH, read it in reads of CHUNK bytes until a
//                  read gives fewer (or after READS reads), close it
//   O PATH         open PATH and close it
//   S PATH         open PATH, read its date and time stamp, close it
//   A PATH         the attributes of PATH (an existence test)
//   F PATTERN [MAX]  a directory search for ordinary files, names only, to
//                  its end (or MAX files)
//   G PATTERN [MAX]  the same with each file's stamp and size
//   W PATH BYTES   create PATH and write BYTES bytes in writes of 4000
// With N given, the plan is read and its steps taken apart but none is
// made: the cost of the plan itself, to subtract. Exit code 0, or 1 when
// the plan cannot be read.
#include <stddef.h>
#include <stdint.h>

#include "bench/plan_steps.h"
#include "platform/dos.h"
#include "platform/hints.h"

namespace {

char plan[16384];
char buffer[4000];

uint16_t number(const char* s) {
    uint16_t n = 0;
    while (*s >= '0' && *s <= '9') n = static_cast<uint16_t>(n * 10 + (*s++ - '0'));
    return n;
}

void read_file(const char* path, uint16_t chunk, uint16_t reads) {
    dos::Result<dos::Handle> file = dos::open_file(path, dos::Access::read);
    if (!file.ok()) return;
    if (chunk > sizeof buffer) chunk = sizeof buffer;
    for (uint16_t n = 1;; ++n) {
        dos::Result<uint16_t> got = dos::read_file(file.value, buffer, chunk);
        if (!got.ok() || got.value < chunk || n == reads) break;
    }
    (void)dos::close_file(file.value);
}

void open_only(const char* path) {
    dos::Result<dos::Handle> file = dos::open_file(path, dos::Access::read);
    if (file.ok()) (void)dos::close_file(file.value);
}

void read_stamp(const char* path) {
    dos::Result<dos::Handle> file = dos::open_file(path, dos::Access::read);
    if (!file.ok()) return;
    (void)dos::get_file_stamp(file.value);
    (void)dos::close_file(file.value);
}

void list(const char* pattern, uint16_t most, dos::FindFields fields) {
    static dos::FindData found;
    dos::Status st = dos::find_first(pattern, 0, found, fields);
    for (uint16_t n = 1; st.ok() && n != most; ++n) st = dos::find_next(found);
}

void write_file(const char* path, uint32_t bytes) {
    dos::Result<dos::Handle> file = dos::create_file(path);
    if (!file.ok()) return;
    while (bytes > 0) {
        uint16_t n = bytes < sizeof buffer ? static_cast<uint16_t>(bytes) : static_cast<uint16_t>(sizeof buffer);
        (void)dos::write_file(file.value, buffer, n);
        bytes -= n;
    }
    (void)dos::close_file(file.value);
}

uint32_t long_number(const char* s) {
    uint32_t n = 0;
    while (*s >= '0' && *s <= '9') n = n * 10 + static_cast<uint32_t>(*s++ - '0');
    return n;
}

}  // namespace

int dos_main(int argc, char** argv) {
    if (argc < 2) return 1;
    const bool dry = argc > 2;
    dos::Result<dos::Handle> file = dos::open_file(argv[1], dos::Access::read);
    if (!file.ok()) return 1;
    dos::Result<uint16_t> got = dos::read_file(file.value, plan, sizeof plan - 1);
    (void)dos::close_file(file.value);
    if (!got.ok()) return 1;
    plan[got.value] = '\0';

    char* line = plan;
    while (*line) {
        steps::Step step;
        line = steps::take_step(line, step);
        const char kind = step.kind;
        char* path = step.path;
        char* third = step.third;
        char* fourth = step.fourth;
        if (!dry) {
            switch (kind) {
            case 'R': read_file(path, number(third), number(fourth)); break;
            case 'O': open_only(path); break;
            case 'S': read_stamp(path); break;
            case 'A': (void)dos::get_file_attributes(path); break;
            case 'F': list(path, number(third), dos::FindFields::names); break;
            case 'G': list(path, number(third), dos::FindFields::all); break;
            case 'W': write_file(path, long_number(third)); break;
            default: break;
            }
        }
    }
    return 0;
}
