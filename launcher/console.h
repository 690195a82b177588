// Text written to the standard streams as a DOS C runtime writes a stream
// opened in text mode: every line feed goes out as CR LF. dos::write_file
// moves bytes only, so the conversion is done here.
#pragma once

#include "platform/dos.h"

namespace tsrgate {

// Writes `text`, each "\n" as "\r\n". Stops at the first failed write.
[[nodiscard]] dos::Status write_text(dos::Handle handle, const char* text);

// printf-style (the subset of fmt::format), with the same conversion.
[[nodiscard]] dos::Status print_text(dos::Handle handle, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace tsrgate
