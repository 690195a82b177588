// platform/real_memory.h on real memory: function 52h, and reads through
// FS; and the backend's own writes outside the data segment.
#include "platform/real_memory.h"

#include "platform/dos/int21.h"
#include "platform/dos/runtime.h"

uint8_t dos::real::peek_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %[seg], %%fs\n\t"
                 "movb %%fs:(%[off]), %[value]"
                 : [value] "=q"(value)
                 : [seg] "rm"(segment), [off] "r"(uint32_t{offset})
                 : "memory");
    return value;
}

uint16_t dos::real::peek_word(uint16_t segment, uint16_t offset) {
    // Two byte reads: a word read at offset FFFFh would run past the
    // segment's end, which the 386 faults on. The second byte is the one
    // that follows in memory, 64 KB further in the segment's terms.
    const uint8_t low = peek_byte(segment, offset);
    const uint8_t high = offset == 0xFFFF ? peek_byte(static_cast<uint16_t>(segment + 0x1000), 0)
                                          : peek_byte(segment, static_cast<uint16_t>(offset + 1));
    return static_cast<uint16_t>(low | (high << 8));
}

void dos::real::peek_bytes(uint16_t segment, uint16_t offset, void* to, uint16_t count) {
    uint32_t from = offset;
    uint32_t left = count;
    asm volatile("movw %[seg], %%fs\n\t"
                 "rep movsb %%fs:(%%esi), %%es:(%%edi)"
                 : "+S"(from), "+D"(to), "+c"(left)
                 : [seg] "rm"(segment)
                 : "memory");
}

uint16_t dos::real::find_byte_far(uint16_t segment, uint16_t from, uint16_t limit, uint8_t value) {
    if (from >= limit) return limit;
    uint32_t at = from;
    uint32_t left = static_cast<uint32_t>(limit - from);
    bool found;
    // REPNE SCASB stops one past the byte found, or at the limit.
    asm volatile("movw %[seg], %%es\n\t"
                 "repne scasb\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "+D"(at), "+c"(left), "=@ccz"(found)
                 : [seg] "rm"(segment), "a"(value)
                 : "memory");
    return found ? static_cast<uint16_t>(at - 1) : limit;
}

bool dos::real::equal_far(uint16_t segment, uint16_t offset, const void* bytes, uint16_t count) {
    if (count == 0) return true;
    uint32_t at = offset;
    uint32_t left = count;
    bool equal;
    asm volatile("movw %[seg], %%es\n\t"
                 "repe cmpsb\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "+S"(bytes), "+D"(at), "+c"(left), "=@ccz"(equal)
                 : [seg] "rm"(segment)
                 : "memory");
    return equal;
}

void dos::real::poke_bytes(uint16_t segment, uint16_t offset, const void* bytes, uint16_t count) {
    uint32_t to = offset;
    uint32_t left = count;
    asm volatile("movw %[seg], %%es\n\t"
                 "rep movsb\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "+S"(bytes), "+D"(to), "+c"(left)
                 : [seg] "rm"(segment)
                 : "memory");
}

namespace dos {

Result<FarPointer> get_list_of_lists() {
    real::Registers r{};
    r.ax = 0x5200;
    real::int21(r);
    return {{r.bx, r.es}, Error::none};
}

Result<uint8_t> read_memory_byte(uint16_t segment, uint16_t offset) {
    return {real::peek_byte(segment, offset), Error::none};
}

Result<uint16_t> read_memory_word(uint16_t segment, uint16_t offset) {
    return {real::peek_word(segment, offset), Error::none};
}

}  // namespace dos
