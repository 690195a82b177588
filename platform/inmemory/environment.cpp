// The environment of dos.h on the in-memory world.
#include "platform/inmemory/world.h"

namespace dos {

using namespace inmemory;

// Copies at most `room` bytes and then a NUL, so `buffer` must hold room + 1; the full length is
// given back, and one above `room` means a cut value.
Result<uint16_t> get_environment(const char* name, char* buffer, uint16_t room) {
    buffer[0] = '\0';
    auto it = world().environment.find(name);
    if (it == world().environment.end()) return {0, Error::file_not_found};
    const std::string& v = it->second;
    size_t n = v.size() < room ? v.size() : room;
    for (size_t i = 0; i < n; ++i) buffer[i] = v[i];
    buffer[n] = '\0';
    return {static_cast<uint16_t>(v.size()), Error::none};
}

}  // namespace dos
