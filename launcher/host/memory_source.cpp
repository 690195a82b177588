// Where TSRGATE on the host reads its memory image from: the file that
// TSRGATE_MEMORY names, at the list of lists TSRGATE_LOL gives; without
// TSRGATE_MEMORY, a layout of the running processes. Host-only.
#include "platform/host/memory/memory_host.h"

namespace dos::host {

const MemoryImageSource memory_image_source = {"TSRGATE_MEMORY", "TSRGATE_LOL", "TSRGATE"};

}  // namespace dos::host
