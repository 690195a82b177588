// The measuring build (build/dos/probe): at exit the program appends what
// it used of its data segment to MEMUSE.TXT in the current directory, one
// line of byte counts:
//   static S stack T heap H top P opens O reads R bytes B
// S: constants, data and .bss; T: the deepest the stack went; H: the most
// the near heap held, headers included; P: the highest DGROUP offset in use;
// O: files opened or created; R: reads of a file and B the bytes they gave.
#include <stdint.h>

#include "platform/dos.h"
#include "platform/dos/runtime.h"

extern "C" char bss_end[];
extern "C" char stack_top[];
extern "C" char heap_base[];

// The start-up code paints the whole stack when this is linked in (mz.ld),
// so that stack_low_water finds how deep it went.
asm(".globl dos_paint_whole_stack\n"
    ".set dos_paint_whole_stack, 1");

namespace {

char* put_number(char* at, const char* label, uint32_t value) {
    while (*label) *at++ = *label++;
    char digits[10];
    uint8_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (n) *at++ = digits[--n];
    return at;
}

uint16_t opens;
uint16_t reads;
uint32_t bytes_read;

uint16_t address(const char* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

void dos::real::count_open() { ++opens; }

void dos::real::count_read(uint16_t bytes) {
    ++reads;
    bytes_read += bytes;
}

void dos::real::report_usage() {
    char line[112];
    char* at = line;
    at = put_number(at, "static ", address(bss_end));
    at = put_number(at, " stack ", static_cast<uint16_t>(address(stack_top) - stack_low_water()));
    at = put_number(at, " heap ", static_cast<uint16_t>(heap_peak() - address(heap_base)));
    at = put_number(at, " top ", heap_peak());
    at = put_number(at, " opens ", opens);
    at = put_number(at, " reads ", reads);
    at = put_number(at, " bytes ", bytes_read);
    *at++ = '\r';
    *at++ = '\n';
    // The report's own file is not counted: it is opened after the line is made.
    dos::Result<dos::Handle> file = dos::open_file("MEMUSE.TXT", dos::Access::write);
    if (!file.ok()) file = dos::create_file("MEMUSE.TXT");
    if (!file.ok()) return;
    // Append: 42h to the end of the file first.
    dos::real::seek_to_end(file.value);
    (void)dos::write_file(file.value, line, static_cast<uint16_t>(at - line));
    (void)dos::close_file(file.value);
}
