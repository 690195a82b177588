#include "launcher/command.h"

namespace tsrgate {

namespace {

// Appends one byte at `used`; false when the room is already full.
bool put(CommandLine& line, uint8_t& used, char c) {
    if (used >= CommandLine::room) return false;
    line.text[used++] = c;
    line.text[used] = '\0';
    return true;
}

}  // namespace

Fit build_command_line(CommandLine& line, int count, char* const* words) {
    uint8_t used = 0;
    line.text[0] = '\0';
    for (int i = 0; i < count; ++i) {
        for (const char* p = words[i]; *p; ++p)
            if (!put(line, used, *p)) return Fit::too_long;
        if (!put(line, used, ' ')) return Fit::too_long;
    }
    return Fit::whole;
}

}  // namespace tsrgate
