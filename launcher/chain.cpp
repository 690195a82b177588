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

// DOS keeps an environment within 32 KB. A control block that claims more
// is damaged, and the search for the end of the strings stops there, as it
// stops at a sound block's end.
constexpr uint16_t environment_paragraphs = 0x8000 / 16;

// What one walk has learnt of memory, which does not change while it runs,
// so that it reads no part more often than it must: the verdict on the last
// environment examined (the blocks of one program share their owner's), and
// the stretches of 16 paragraphs known to hold no zero word, which the
// search for the end of an environment's strings passes over unread. A
// damaged chain can send every block to the same long stretch of memory
// without a zero word; each stretch is then read once per walk, not once
// per block. Stretch n is segments n * 16 to n * 16 + 15.
constexpr uint8_t stretch_paragraphs = 16;
constexpr uint16_t stretch_count = 0x10000 / stretch_paragraphs;

struct WalkKnowledge {
    uint8_t clear[stretch_count / 8];
    uint16_t environment;
    Verdict verdict;  // on `environment`; damaged, which no environment gets, while none is known
};

WalkKnowledge knowledge;

void forget_all() {
    for (uint8_t& bits : knowledge.clear) bits = 0;
    knowledge.verdict = Verdict::damaged;
}

bool known_clear(uint16_t stretch) { return knowledge.clear[stretch >> 3] & (1u << (stretch & 7)); }

void mark_clear(uint16_t stretch) { knowledge.clear[stretch >> 3] |= static_cast<uint8_t>(1u << (stretch & 7)); }

// Where the strings of the environment at paragraph `environment` end, in
// bytes from its start: two bytes past the first zero word (two NULs in a
// row, which may take a string's last byte), or the end of its
// `paragraphs` when none starts before. False when memory runs out first.
bool end_of_strings(uint16_t environment, uint16_t paragraphs, uint16_t& name) {
    const uint16_t reachable = static_cast<uint16_t>(0xFFFF - environment);  // paragraphs up to segment FFFFh
    for (uint16_t k = 0; k < paragraphs;) {
        if (k > reachable) return false;
        const uint16_t segment = static_cast<uint16_t>(environment + k);
        const uint8_t into = segment % stretch_paragraphs;
        if (known_clear(segment / stretch_paragraphs)) {
            k = static_cast<uint16_t>(k + stretch_paragraphs - into);
            continue;
        }
        // The word at offset 15 takes its second byte from the next
        // paragraph, as real memory holds it.
        for (uint8_t offset = 0; offset < 16; ++offset) {
            dos::Result<uint16_t> w = dos::read_memory_word(segment, offset);
            if (!w.ok()) return false;
            if (w.value == 0) {
                name = static_cast<uint16_t>(k * 16 + offset + 2);
                return true;
            }
        }
        // A stretch read from its first paragraph to its last without a
        // zero word is known clear for the rest of the walk.
        if (into == stretch_paragraphs - 1 && k >= stretch_paragraphs - 1) mark_clear(segment / stretch_paragraphs);
        ++k;
    }
    name = static_cast<uint16_t>(paragraphs * 16);
    return true;
}

// The examination from the owner's environment segment on: the
// environment's control block, the end of its strings, the path and the
// comparison.
Verdict judge_environment(uint16_t environment, const char* search, ProgramPath& path) {
    // The paragraph below segment 0 is FFFFh, as the CPU wraps it.
    uint16_t env_mcb = static_cast<uint16_t>(environment - 1);
    dos::Result<uint8_t> env_type = dos::read_memory_byte(env_mcb, 0);
    dos::Result<uint16_t> env_owner = dos::read_memory_word(env_mcb, mcb_owner);
    dos::Result<uint16_t> env_size = dos::read_memory_word(env_mcb, mcb_size);
    if (!env_type.ok() || !env_owner.ok() || !env_size.ok()) return Verdict::no_match;
    if (env_owner.value == 0) return Verdict::no_match;
    if (env_type.value != dos::mcb_type_middle && env_type.value != dos::mcb_type_last) return Verdict::no_match;

    // The strings end with an empty one, two NULs in a row; the search never
    // goes past the environment's own block, nor past the most DOS holds.
    const uint16_t paragraphs = env_size.value < environment_paragraphs ? env_size.value : environment_paragraphs;
    uint16_t name;
    if (!end_of_strings(environment, paragraphs, name)) return Verdict::no_match;
    dos::Result<uint16_t> count = word_at(environment, name);
    if (!count.ok()) return Verdict::no_match;
    if (count.value == path_count && !copy_path(environment, name + 2, path)) {
        path.text[0] = '\0';
        return Verdict::no_match;
    }
    // Without a path the empty text stands in, which only an empty search
    // string occurs in.
    upper_case_ascii(path.text);
    return text::find(path.text, search) ? Verdict::match : Verdict::no_match;
}

// The examination of one block with what the walk has learnt so far; the
// block's size, which the walk goes on by, is left in `size`.
Verdict examine(uint16_t mcb_segment, const char* search, ProgramPath& path, uint16_t& size) {
    path.text[0] = '\0';
    dos::Result<uint16_t> paragraphs = dos::read_memory_word(mcb_segment, mcb_size);
    dos::Result<uint16_t> owner = dos::read_memory_word(mcb_segment, mcb_owner);
    if (!paragraphs.ok() || !owner.ok()) return Verdict::damaged;
    size = paragraphs.value;

    switch (look_at_block_data(uint32_t{mcb_segment} + 1, uint32_t{size} * 16)) {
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
    // Everything from here on depends on the environment segment alone: a
    // block judged by the same one as the block before gets the same
    // verdict, and its path is not read again.
    if (knowledge.verdict == Verdict::damaged || knowledge.environment != environment.value) {
        knowledge.verdict = judge_environment(environment.value, search, path);
        knowledge.environment = environment.value;
    }
    return knowledge.verdict;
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
    forget_all();
    uint16_t size;
    return examine(mcb_segment, search, path, size);
}

Found walk_chain(uint16_t first_mcb, const char* search) {
    ProgramPath path;
    forget_all();
    uint32_t segment = first_mcb;
    for (;;) {
        dos::Result<uint8_t> type = dos::read_memory_byte(static_cast<uint16_t>(segment), 0);
        if (!type.ok() || type.value != dos::mcb_type_middle) return Found::no;
        uint16_t size;
        switch (examine(static_cast<uint16_t>(segment), search, path, size)) {
            case Verdict::match: return Found::yes;
            case Verdict::damaged: return Found::no;
            case Verdict::no_match: break;
        }
        // Taken in 32 bits, the next segment is always above this one; a
        // chain that would wrap around the top of memory ends here.
        segment = segment + size + 1;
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
