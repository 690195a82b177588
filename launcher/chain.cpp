#include "launcher/chain.h"

#include <stddef.h>

#include "common/text.h"

namespace tsrgate {

namespace {

constexpr uint16_t mcb_owner = offsetof(dos::MemoryControlBlock, owner);
constexpr uint16_t mcb_size = offsetof(dos::MemoryControlBlock, size);
constexpr uint16_t psp_environment = offsetof(dos::ProgramSegmentPrefix, environment);

// The word that follows the environment strings on DOS 3 and later: the
// count of the strings after it, of which there is one, the program path.
constexpr uint16_t path_count = 1;

constexpr dos::Error unreachable = dos::Error::invalid_block;

// A byte `position` bytes into the area that starts at paragraph `base`.
// The address is normalised (offset 0 to 15), so areas longer than 64 KB
// are read as real memory holds them.
dos::Result<uint8_t> byte_at(uint32_t base, uint32_t position) {
    uint32_t segment = base + (position >> 4);
    if (segment > 0xFFFF) return {0, unreachable};
    return dos::read_memory_byte(static_cast<uint16_t>(segment), static_cast<uint16_t>(position & 15));
}

dos::Result<uint16_t> word_at(uint32_t base, uint32_t position) {
    uint32_t segment = base + (position >> 4);
    if (segment > 0xFFFF) return {0, unreachable};
    return dos::read_memory_word(static_cast<uint16_t>(segment), static_cast<uint16_t>(position & 15));
}

// Copies the path that follows the count word at `position` of the
// environment at `environment`: up to and including the first NUL, and no
// more than the buffer's room. False when memory ends inside it.
bool copy_path(uint16_t environment, uint32_t position, ProgramPath& path) {
    for (uint8_t i = 0; i < ProgramPath::room; ++i) {
        dos::Result<uint8_t> c = byte_at(environment, position + i);
        if (!c.ok()) return false;
        path.text[i] = static_cast<char>(c.value);
        if (c.value == 0) return true;
    }
    path.text[ProgramPath::room] = '\0';
    return true;
}

}  // namespace

void upper_case_ascii(char* s) {
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
}

Look look_at_block_data(uint32_t data_segment, uint32_t length) {
    dos::Result<uint8_t> first = byte_at(data_segment, 0);
    if (!first.ok()) return Look::unreadable;
    if (first.value == 0) return Look::environment;
    if (first.value == '=') return Look::other;
    // Only "exactly one" matters, so the count stops at two.
    uint8_t equals = 0;
    for (uint32_t i = 1; i < length; ++i) {
        dos::Result<uint8_t> c = byte_at(data_segment, i);
        if (!c.ok()) return Look::unreadable;
        if (c.value == '=') {
            if (equals < 2) ++equals;
        } else if (c.value == 0) {
            if (equals != 1) return Look::other;
            dos::Result<uint8_t> next = byte_at(data_segment, i + 1);
            if (!next.ok()) return Look::unreadable;
            if (next.value == 0) return Look::environment;
            equals = 0;
        }
    }
    return Look::other;
}

Verdict examine_block(uint16_t mcb_segment, const char* search, ProgramPath& path) {
    path.text[0] = '\0';
    dos::Result<uint16_t> size = dos::read_memory_word(mcb_segment, mcb_size);
    dos::Result<uint16_t> owner = dos::read_memory_word(mcb_segment, mcb_owner);
    if (!size.ok() || !owner.ok()) return Verdict::damaged;

    switch (look_at_block_data(uint32_t{mcb_segment} + 1, uint32_t{size.value} * 16)) {
        case Look::environment: return Verdict::no_match;
        case Look::unreadable: return Verdict::damaged;
        case Look::other: break;
    }

    // From here on the reads follow pointers that the block's owner holds,
    // which may lead anywhere; what cannot be read only means this block is
    // not the one. The owner is taken whatever it is: for a free block
    // (owner 0) the word comes from 0000:002C, in the interrupt vector
    // table, so the block is judged by wherever that vector points.
    dos::Result<uint16_t> environment = dos::read_memory_word(owner.value, psp_environment);
    if (!environment.ok()) return Verdict::no_match;
    // The paragraph below segment 0 is FFFFh, as the CPU wraps it.
    uint16_t env_mcb = static_cast<uint16_t>(environment.value - 1);
    dos::Result<uint8_t> env_type = dos::read_memory_byte(env_mcb, 0);
    dos::Result<uint16_t> env_owner = dos::read_memory_word(env_mcb, mcb_owner);
    dos::Result<uint16_t> env_size = dos::read_memory_word(env_mcb, mcb_size);
    if (!env_type.ok() || !env_owner.ok() || !env_size.ok()) return Verdict::no_match;
    if (env_owner.value == 0) return Verdict::no_match;
    if (env_type.value != dos::mcb_type_middle && env_type.value != dos::mcb_type_last) return Verdict::no_match;

    // The strings end with an empty one, two NULs in a row; the search never
    // goes past the environment's own block.
    uint32_t limit = uint32_t{env_size.value} * 16;
    uint32_t name = limit;
    for (uint32_t position = 0; position < limit; ++position) {
        dos::Result<uint16_t> w = word_at(environment.value, position);
        if (!w.ok()) return Verdict::no_match;
        if (w.value == 0) {
            name = position + 2;
            break;
        }
    }
    dos::Result<uint16_t> count = word_at(environment.value, name);
    if (!count.ok()) return Verdict::no_match;
    if (count.value == path_count && !copy_path(environment.value, name + 2, path)) {
        path.text[0] = '\0';
        return Verdict::no_match;
    }
    // Without a path the empty text stands in, which only an empty search
    // string occurs in.
    upper_case_ascii(path.text);
    return text::find(path.text, search) ? Verdict::match : Verdict::no_match;
}

Found walk_chain(uint16_t first_mcb, const char* search) {
    ProgramPath path;
    uint32_t segment = first_mcb;
    for (;;) {
        dos::Result<uint8_t> type = dos::read_memory_byte(static_cast<uint16_t>(segment), 0);
        if (!type.ok() || type.value != dos::mcb_type_middle) return Found::no;
        dos::Result<uint16_t> size = dos::read_memory_word(static_cast<uint16_t>(segment), mcb_size);
        if (!size.ok()) return Found::no;
        switch (examine_block(static_cast<uint16_t>(segment), search, path)) {
            case Verdict::match: return Found::yes;
            case Verdict::damaged: return Found::no;
            case Verdict::no_match: break;
        }
        // Taken in 32 bits, the next segment is always above this one; a
        // chain that would wrap around the top of memory ends here.
        segment = segment + size.value + 1;
        if (segment > 0xFFFF) return Found::no;
    }
}

dos::Result<Found> find_resident(const char* search) {
    dos::Result<dos::FarPointer> list = dos::get_list_of_lists();
    if (!list.ok()) return {Found::no, list.error};
    // ES:BX - 2 with the offset arithmetic of the CPU: it stays in ES.
    dos::Result<uint16_t> first =
        dos::read_memory_word(list.value.segment, static_cast<uint16_t>(list.value.offset - 2));
    // No readable chain has no resident program in it.
    if (!first.ok()) return {Found::no, dos::Error::none};
    return {walk_chain(first.value, search), dos::Error::none};
}

}  // namespace tsrgate
