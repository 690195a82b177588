// The environment block (PSP:2Ch), read where DOS keeps it.
#include "platform/dos.h"
#include "platform/dos/runtime.h"

namespace dos {

Result<uint16_t> get_environment(const char* name, char* buffer, uint16_t room) {
    if (buffer) buffer[0] = '\0';
    if (!name || !*name) return {0, Error::file_not_found};
    const uint16_t env = real::environment_segment();
    uint16_t at = 0;
    // NAME=value strings, each ended by a NUL; an empty one ends the list.
    while (real::peek_byte(env, at) != 0) {
        uint16_t p = at;
        const char* n = name;
        while (*n && real::peek_byte(env, p) == static_cast<uint8_t>(*n)) {
            ++n;
            ++p;
        }
        if (!*n && real::peek_byte(env, p) == '=') {
            ++p;
            uint16_t length = 0;
            while (real::peek_byte(env, static_cast<uint16_t>(p + length)) != 0) {
                if (buffer && length < room) buffer[length] = static_cast<char>(real::peek_byte(env, p + length));
                ++length;
            }
            if (buffer) buffer[length < room ? length : room] = '\0';
            return {length, Error::none};
        }
        while (real::peek_byte(env, at) != 0) ++at;
        ++at;
    }
    return {0, Error::file_not_found};
}

}  // namespace dos
