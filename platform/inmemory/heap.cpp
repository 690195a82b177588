// The heap of dos.h on the in-memory world: the host's, with every block
// given out counted, so that a test sees what a run leaves held.
#include <stdlib.h>

#include "platform/inmemory/world.h"

namespace dos {

using namespace inmemory;

void* allocate_memory(uint16_t bytes) {
    if (strikes(Kind::allocate)) return nullptr;
    void* block = malloc(bytes ? bytes : 1);
    if (block) world().blocks.insert(block);
    return block;
}

void free_memory(void* block) {
    if (!block) return;
    world().blocks.erase(block);
    free(block);
}

}  // namespace dos
