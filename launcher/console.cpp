#include "launcher/console.h"

#include <stddef.h>

namespace tsrgate {

namespace {

// Where a message goes, and the first error met while writing it.
struct TextOut {
    dos::Handle handle;
    dos::Error error;
};

bool write_raw(TextOut& out, const char* bytes, size_t count) {
    while (count > 0) {
        uint16_t chunk = count > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count);
        dos::Result<uint16_t> written = dos::write_file(out.handle, bytes, chunk);
        if (!written.ok()) {
            out.error = written.error;
            return false;
        }
        if (written.value != chunk) {
            // A short write is how DOS tells that the disk is full.
            out.error = dos::Error::access_denied;
            return false;
        }
        bytes += chunk;
        count -= chunk;
    }
    return true;
}

// The lines of `text` up to each line feed, then CR LF in its place.
void put_text_mode(TextOut& out, const char* text) {
    if (out.error != dos::Error::none) return;
    const char* start = text;
    const char* p = text;
    for (; *p; ++p) {
        if (*p != '\n') continue;
        if (!write_raw(out, start, static_cast<size_t>(p - start))) return;
        if (!write_raw(out, "\r\n", 2)) return;
        start = p + 1;
    }
    static_cast<void>(write_raw(out, start, static_cast<size_t>(p - start)));
}

}  // namespace

dos::Status write_text(dos::Handle handle, const char* text, const char* more) {
    TextOut out{handle, dos::Error::none};
    put_text_mode(out, text);
    if (more) put_text_mode(out, more);
    return {out.error};
}

}  // namespace tsrgate
