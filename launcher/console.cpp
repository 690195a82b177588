#include "launcher/console.h"

#include <stdarg.h>
#include <stddef.h>

#include "common/format.h"

namespace tsrgate {

namespace {

struct TextModeSink {
    fmt::Sink sink;  // first, so the formatter's Sink* is this record
    dos::Handle handle;
    dos::Error error;
};

bool write_raw(TextModeSink& out, const char* bytes, size_t count) {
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

void put_text_mode(fmt::Sink* self, const char* bytes, size_t count) {
    TextModeSink& out = *reinterpret_cast<TextModeSink*>(self);
    if (out.error != dos::Error::none) return;
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != '\n') continue;
        if (!write_raw(out, bytes + start, i - start)) return;
        if (!write_raw(out, "\r\n", 2)) return;
        start = i + 1;
    }
    static_cast<void>(write_raw(out, bytes + start, count - start));
}

}  // namespace

dos::Status write_text(dos::Handle handle, const char* text) {
    TextModeSink out{{put_text_mode}, handle, dos::Error::none};
    size_t n = 0;
    while (text[n]) ++n;
    put_text_mode(&out.sink, text, n);
    return {out.error};
}

dos::Status print_text(dos::Handle handle, const char* format, ...) {
    TextModeSink out{{put_text_mode}, handle, dos::Error::none};
    va_list args;
    va_start(args, format);
    fmt::vformat(out.sink, format, args);
    va_end(args);
    return {out.error};
}

}  // namespace tsrgate
