// Heap blocks of the run, taken through one hook so that a test can make
// any chosen allocation fail and see the "Fail malloc!!" path.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace mem {

// Where blocks come from. The default is the DOS heap (dos::allocate_memory).
struct Allocator {
    void* (*allocate)(Allocator* self, uint16_t bytes);
    void (*release)(Allocator* self, void* block);
};

// Installs `allocator` (null restores the DOS heap) and gives back the one
// that was installed before.
Allocator* install(Allocator* allocator);

// A block of `bytes` bytes, or null when memory runs out.
void* allocate(uint16_t bytes);

// Gives a block back; null is ignored.
void release(void* block);

}  // namespace mem
