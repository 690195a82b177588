// STACKCHK.EXE: a DOS program linked with a 512-byte stack that goes as
// deep as its argument says (in frames of some 100 bytes), to show that the
// start-up code's guard notices a stack that ran over its room. Its .bss
// ends with a buffer of its own, so what the deep run writes below the
// stack lands there and not in the runtime's data.
#include <stdint.h>

#include "platform/dos.h"

namespace {

volatile char spill[2048];

// Each frame is written whole, as a function's locals are.
int descend(int frames) {
    volatile char frame[96];
    for (uint8_t i = 0; i < sizeof frame; ++i) frame[i] = static_cast<char>(frames);
    if (frames <= 0) return frame[0];
    return descend(frames - 1) + frame[0] - frames;
}

}  // namespace

int dos_main(int argc, char** argv) {
    int frames = 0;
    if (argc > 1)
        for (const char* p = argv[1]; *p >= '0' && *p <= '9'; ++p) frames = frames * 10 + (*p - '0');
    spill[0] = 0;
    return descend(frames) & 0;
}
