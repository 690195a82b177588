// The environment block (PSP:2Ch), read where DOS keeps it.
#include "platform/dos.h"
#include "platform/dos/environment_block.h"
#include "platform/dos/runtime.h"

namespace dos {

Result<uint16_t> get_environment(const char* name, char* buffer, uint16_t room) {
    if (buffer) buffer[0] = '\0';
    if (!name || !*name) return {0, Error::file_not_found};
    const uint16_t env = real::environment_segment();
    const uint16_t name_length = static_cast<uint16_t>(__builtin_strlen(name));
    for (uint16_t at = 0; real::environment_string_at(env, at);) {
        const uint16_t next = real::next_environment_string(env, at);
        // The string ends before next: at its NUL (the limit's last byte
        // among them), or at the limit when it has none.
        const bool ended = next < real::environment_limit || real::peek_byte(env, next - 1) == 0;
        const uint16_t end = ended ? static_cast<uint16_t>(next - 1) : next;
        // NAME, then '=' inside the string.
        if (end - at > name_length && real::equal_far(env, at, name, name_length) &&
            real::peek_byte(env, static_cast<uint16_t>(at + name_length)) == '=') {
            at = static_cast<uint16_t>(at + name_length + 1);
            const uint16_t length = static_cast<uint16_t>(end - at);
            if (buffer) {
                const uint16_t kept = length < room ? length : room;
                real::peek_bytes(env, at, buffer, kept);
                buffer[kept] = '\0';
            }
            return {length, Error::none};
        }
        at = next;
    }
    return {0, Error::file_not_found};
}

}  // namespace dos
