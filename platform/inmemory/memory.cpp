// The real-mode memory of real_memory.h on the in-memory world: a byte array from
// linear address 0.
#include "platform/inmemory/inmemory.h"

namespace dos::inmemory {

namespace {

struct Memory {
    std::vector<uint8_t> bytes;
    FarPointer list_of_lists{0, 0};
    // Until set_memory is called, get_list_of_lists fails with this error and reads fail too,
    // since the array is empty.
    Error error = Error::bad_format;
};

Memory& memory() {
    static Memory m;
    return m;
}

// Widened to 32 bits before the multiply, so addresses past 1 MB do not wrap: FFFF:FFFF gives
// 10FFEFh.
uint32_t linear(uint16_t segment, uint16_t offset) { return uint32_t{segment} * 16 + offset; }

}  // namespace

void set_memory(std::vector<uint8_t> bytes, FarPointer list_of_lists, Error error) {
    memory() = Memory{std::move(bytes), list_of_lists, error};
}

}  // namespace dos::inmemory

namespace dos {

using inmemory::memory;

Result<FarPointer> get_list_of_lists() {
    // This error holds back only the address; the byte and word reads below never look at it.
    if (memory().error != Error::none) return {{0, 0}, memory().error};
    return {memory().list_of_lists, Error::none};
}

Result<uint8_t> read_memory_byte(uint16_t segment, uint16_t offset) {
    uint32_t at = inmemory::linear(segment, offset);
    if (at >= memory().bytes.size()) return {0, Error::invalid_block};
    return {memory().bytes[at], Error::none};
}

Result<uint16_t> read_memory_word(uint16_t segment, uint16_t offset) {
    uint32_t at = inmemory::linear(segment, offset);
    // Both bytes must lie inside: with 16 bytes held, a word at 14 is read and one at 15 fails.
    if (uint64_t{at} + 2 > memory().bytes.size()) return {0, Error::invalid_block};
    const std::vector<uint8_t>& b = memory().bytes;
    // Low byte first: 34h, 12h gives 1234h.
    return {static_cast<uint16_t>(b[at] | (b[at + 1] << 8)), Error::none};
}

}  // namespace dos
