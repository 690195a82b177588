// The environment block (PSP:2Ch), read where DOS keeps it.
#include "platform/dos.h"
#include "platform/dos/environment_block.h"
#include "platform/dos/runtime.h"

namespace dos {

Result<uint16_t> get_environment(const char* name, char* buffer, uint16_t room) {
    if (buffer) buffer[0] = '\0';
    if (!name || !*name) return {0, Error::file_not_found};
    const uint16_t env = real::environment_segment();
    for (uint16_t at = 0; real::environment_string_at(env, at);) {
        const uint16_t next = real::next_environment_string(env, at);
        // The string ends before next: at its NUL (the limit's last byte
        // among them), or at the limit when it has none.
        const bool ended = next < real::environment_limit || real::peek_byte(env, next - 1) == 0;
        const uint16_t end = ended ? static_cast<uint16_t>(next - 1) : next;
        const char* n = name;
        while (*n && at < end && real::peek_byte(env, at) == static_cast<uint8_t>(*n)) {
            ++n;
            ++at;
        }
        if (!*n && at < end && real::peek_byte(env, at) == '=') {
            ++at;
            const uint16_t length = static_cast<uint16_t>(end - at);
            if (buffer) {
                const uint16_t kept = length < room ? length : room;
                for (uint16_t i = 0; i < kept; ++i) buffer[i] = static_cast<char>(real::peek_byte(env, static_cast<uint16_t>(at + i)));
                buffer[kept] = '\0';
            }
            return {length, Error::none};
        }
        at = next;
    }
    return {0, Error::file_not_found};
}

}  // namespace dos
