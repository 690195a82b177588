// Text written to the standard streams as a DOS C runtime writes a stream
// opened in text mode: every line feed goes out as CR LF. dos::write_file
// moves bytes only, so the conversion is done here.
#pragma once

#include "platform/dos.h"

namespace tsrgate {

// Writes `text` and then `more` (when given) as one message, each "\n" as
// "\r\n". Stops at the first failed write: nothing after it goes out.
[[nodiscard]] dos::Status write_text(dos::Handle handle, const char* text, const char* more = nullptr);

}  // namespace tsrgate
