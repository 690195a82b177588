// CONFORM.EXE: the conformance table (cases.h) on the DOS backend. Runs
// every case in the table's order and writes "NAME: OUTCOME" lines (CR LF)
// to the file its argument names (CONFORM.TXT when none), which the host
// compares with what the kernel must answer (conformance_tool expect).
// The lines are gathered first and written after the last case, so that
// no case sees the results file's handle. Exit code 0 when the file was
// written whole, 1 when it was not.
#include <stddef.h>

#include "platform/dos.h"
#include "tests/conformance/cases.h"
#include "tests/conformance/runner.h"

namespace {

char lines[16000];
size_t used = 0;

void add(const char* s) {
    for (; *s && used < sizeof lines; ++s) lines[used++] = *s;
}

}  // namespace

int dos_main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "CONFORM.TXT";
    static char outcome[conformance::outcome_room + 1];
    for (size_t i = 0; i < conformance::case_count; ++i) {
        conformance::run_case(conformance::cases[i], outcome);
        add(conformance::cases[i].name);
        add(": ");
        add(outcome);
        add("\r\n");
    }
    dos::Result<dos::Handle> out = dos::create_file(path);
    if (!out.ok()) return 1;
    bool whole = used < sizeof lines;
    for (size_t done = 0; done < used;) {
        const uint16_t chunk = used - done > 4096 ? 4096 : static_cast<uint16_t>(used - done);
        dos::Result<uint16_t> written = dos::write_file(out.value, lines + done, chunk);
        if (!written.ok() || written.value != chunk) {
            whole = false;
            break;
        }
        done += chunk;
    }
    if (!dos::close_file(out.value).ok()) whole = false;
    return whole ? 0 : 1;
}
