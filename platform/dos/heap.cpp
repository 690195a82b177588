// The near heap behind allocate_memory/free_memory. It lies in DGROUP above
// the stack, from heap_base up to at most FFF0h, and the program's DOS
// block grows with it (function 4Ah) as DOS C runtimes grow theirs, so the
// program holds only the memory it uses. A program started at the end of
// the run gets all of it back but a stub (process.cpp).
//
// Blocks lie one after the other from heap_base to the break. Each starts
// with a header word: its length in bytes, header included (always even),
// with bit 0 set while it is in use. Free neighbours are joined when an
// allocation walks over them, and free blocks at the top are given back by
// lowering the break. Every block below `first_free` is in use, so an
// allocation walks from there: a keyword file's records, taken one after
// another, each cost a step rather than a walk over all the blocks before.
#include <stdint.h>

#include "platform/dos.h"
#include "platform/dos/int21.h"
#include "platform/dos/runtime.h"

extern "C" char heap_base[];
extern "C" char data_paragraph[];

namespace dos::real {

namespace {

constexpr uint16_t heap_limit = 0xFFF0;
constexpr uint16_t in_use = 1;
// The block grows in steps of 1 KB, to spare DOS calls.
constexpr uint16_t growth_step = 1024;

uint16_t base;
uint16_t first_free;   // a block's start; every block below it is in use
uint16_t brk;          // first byte past the last block
uint16_t block_end;    // first byte of DGROUP past the DOS block
uint16_t peak;

uint16_t& header(uint16_t at) { return *reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(at)); }

// Paragraphs from the PSP to DGROUP's offset `end`.
uint16_t paragraphs_to(uint32_t end) {
    const uint32_t dgroup = 0x10 + static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data_paragraph));
    return static_cast<uint16_t>(dgroup + (end + 15) / 16);
}

bool resize_block(uint32_t end) {
    Registers r{};
    r.ax = 0x4A00;
    r.bx = paragraphs_to(end);
    r.es = dos_psp_segment;
    int21(r);
    if (r.carry) return false;
    block_end = static_cast<uint16_t>(end > heap_limit ? heap_limit : end);
    return true;
}

// Makes the DOS block reach at least DGROUP offset `end`.
bool reach(uint32_t end) {
    if (end <= block_end) return true;
    uint32_t generous = (end + growth_step - 1) / growth_step * growth_step;
    if (generous > heap_limit) generous = heap_limit;
    return resize_block(generous) || resize_block(end);
}

// The length of the block at `at`, header included, or 0 when its header
// is damaged: a length below a header's own, or one that runs past the
// break. Something wrote over the header (a block's user past its end), and
// the blocks after it cannot be found; every walk stops there.
uint16_t length_at(uint16_t at) {
    const uint16_t length = header(at) & ~in_use;
    return length >= 2 && uint32_t{at} + length <= brk ? length : 0;
}

// Joins the free blocks that follow the free block at `at`, whose header is
// sound.
void join_free(uint16_t at) {
    uint16_t size = header(at);
    while (at + size < brk && !(header(at + size) & in_use)) {
        const uint16_t next = length_at(static_cast<uint16_t>(at + size));
        if (next == 0) break;
        size = static_cast<uint16_t>(size + next);
    }
    header(at) = size;
}

}  // namespace

void start_heap() {
    base = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(heap_base));
    brk = peak = block_end = first_free = base;
}

uint16_t heap_peak() { return peak; }

}  // namespace dos::real

namespace dos {

using namespace real;

void* allocate_memory(uint16_t bytes) {
    if (bytes > heap_limit) return nullptr;
    const uint16_t need = static_cast<uint16_t>(((bytes + 1) & ~1u) + 2);
    for (uint16_t at = first_free; at < brk; at = static_cast<uint16_t>(at + (header(at) & ~in_use))) {
        // Past a damaged header no block can be trusted, nor the break: the
        // memory is as good as gone.
        if (length_at(at) == 0) return nullptr;
        if (header(at) & in_use) {
            if (at == first_free) first_free = static_cast<uint16_t>(at + (header(at) & ~in_use));
            continue;
        }
        join_free(at);
        const uint16_t size = header(at);
        if (size < need) continue;
        // Split when the rest can hold a header of its own.
        if (size - need >= 2) {
            header(at + need) = static_cast<uint16_t>(size - need);
            header(at) = need;
        }
        header(at) |= in_use;
        if (at == first_free) first_free = static_cast<uint16_t>(at + (header(at) & ~in_use));
        return reinterpret_cast<void*>(static_cast<uintptr_t>(at + 2));
    }
    const uint32_t end = uint32_t{brk} + need;
    if (end > heap_limit || !reach(end)) return nullptr;
    const uint16_t at = brk;
    header(at) = static_cast<uint16_t>(need | in_use);
    brk = static_cast<uint16_t>(end);
    if (first_free == at) first_free = brk;
    if (brk > peak) peak = brk;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(at + 2));
}

void free_memory(void* block) {
    if (!block) return;
    const uint16_t at = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(block) - 2);
    header(at) &= static_cast<uint16_t>(~in_use);
    if (at < first_free) first_free = at;
    // The top block: lower the break past every free block at the top; with
    // a damaged header on the way it stays where it is.
    if (at + header(at) == brk) {
        uint16_t last_used_end = base;
        for (uint16_t p = base; p < brk; p = static_cast<uint16_t>(p + (header(p) & ~in_use))) {
            if (length_at(p) == 0) return;
            if (header(p) & in_use) last_used_end = static_cast<uint16_t>(p + (header(p) & ~in_use));
        }
        brk = last_used_end;
        if (first_free > brk) first_free = brk;
    }
}

}  // namespace dos
