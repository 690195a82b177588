// HEAPCHK.EXE: the DOS heap with a block header written over, as a program
// that runs past the end of a block leaves it. Takes two blocks, damages
// the first one's header as the argument says, then asks for memory or
// gives a block back, and says on standard output what came of it:
//   free0   the first block given back, then its header 0, the length of a
//           free block of nothing: allocate
//   used0   the same with header 1, marked in use: allocate
//   freeing header 0 on the first block in use, then the second given back
//   sound   the first block given back, no damage: allocate
// An allocation walks from the lowest block that may be free, so the damaged
// block is given back first to lie on its way.
// It prints "no block", "a block" or "given back"; a heap walk that did not
// stop would hang it instead.
#include <stdint.h>

#include "platform/dos.h"

namespace {

bool same(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

void say(const char* text) {
    uint16_t length = 0;
    while (text[length]) ++length;
    (void)dos::write_file(dos::stdout_handle, text, length);
}

}  // namespace

int dos_main(int argc, char** argv) {
    if (argc < 2) return 2;
    char* first = static_cast<char*>(dos::allocate_memory(10));
    char* second = static_cast<char*>(dos::allocate_memory(10));
    if (!first || !second) return 3;
    uint16_t* header = reinterpret_cast<uint16_t*>(first) - 1;
    const char* mode = argv[1];
    if (!same(mode, "freeing")) dos::free_memory(first);
    if (same(mode, "free0") || same(mode, "freeing")) *header = 0;
    else if (same(mode, "used0")) *header = 1;
    else if (!same(mode, "sound")) return 2;

    if (same(mode, "freeing")) {
        dos::free_memory(second);
        say("given back\r\n");
        return 0;
    }
    say(dos::allocate_memory(20) ? "a block\r\n" : "no block\r\n");
    return 0;
}
