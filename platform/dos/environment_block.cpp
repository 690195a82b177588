// The walk of an environment block (environment_block.h).
#include "platform/dos/environment_block.h"

#include "platform/dos/runtime.h"

namespace dos::real {

bool environment_string_at(uint16_t env, uint16_t at) {
    return at < environment_limit && peek_byte(env, at) != 0;
}

uint16_t next_environment_string(uint16_t env, uint16_t at) {
    const uint16_t end = find_byte_far(env, at, environment_limit, 0);
    return end < environment_limit ? static_cast<uint16_t>(end + 1) : environment_limit;
}

uint16_t program_path_offset(uint16_t env) {
    uint16_t end = 0;  // the NUL of the empty string that ends the list
    while (environment_string_at(env, end)) end = next_environment_string(env, end);
    uint16_t count = static_cast<uint16_t>(end + 1);
    // No strings, and the list ended by two NULs.
    if (end == 0 && peek_byte(env, 1) == 0) count = 2;
    if (count >= environment_limit - 1 || peek_word(env, count) != 1) return environment_limit;
    return static_cast<uint16_t>(count + 2);
}

}  // namespace dos::real
