/*
 * Sends each heap request to the installed hook, or to DOS when there is none; blocks record no
 * owner, so keep one hook from allocate to release.
 */
#include "common/allocator.h"

#include "platform/dos.h"

namespace mem {

namespace {
Allocator* installed = nullptr;
}

Allocator* install(Allocator* allocator) {
    Allocator* before = installed;
    installed = allocator;
    return before;
}

void* allocate(uint16_t bytes) {
    if (installed) return installed->allocate(installed, bytes);
    return dos::allocate_memory(bytes);
}

void release(void* block) {
    if (!block) return;
    if (installed) installed->release(installed, block);
    else dos::free_memory(block);
}

}  // namespace mem
