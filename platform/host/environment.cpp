// The environment and the heap, straight from the host process.
#include <stdlib.h>

#include <cstring>

#include "platform/dos.h"

namespace dos {

Result<uint16_t> get_environment(const char* name, char* buffer, uint16_t room) {
    if (buffer != nullptr) buffer[0] = '\0';
    if (name == nullptr || *name == '\0') return {0, Error::file_not_found};
    const char* value = getenv(name);
    if (value == nullptr) return {0, Error::file_not_found};
    const size_t length = std::strlen(value);
    if (buffer != nullptr) {
        const size_t copied = length < room ? length : room;
        std::memcpy(buffer, value, copied);
        buffer[copied] = '\0';
    }
    // A value longer than a word can tell still reports a cut copy.
    return {static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length), Error::none};
}

void* allocate_memory(uint16_t bytes) {
    // DOS grants a block of no paragraphs too; malloc(0) might give null,
    // which the programs would read as "out of memory".
    return malloc(bytes == 0 ? 1 : bytes);
}

void free_memory(void* block) { free(block); }

}  // namespace dos
