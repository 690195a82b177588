// A host file read whole, for the host tools. Host-only.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

namespace tools {

// The bytes of the regular file at `host_path`. Nothing when it cannot be
// opened or read, names no regular file (a folder, a device), or holds more
// than `most` bytes, which are then not read; errno then says why (EISDIR
// for a folder, EINVAL for anything else that is no file, EFBIG for a file
// too large).
std::optional<std::string> read_whole_file(const std::string& host_path, size_t most = SIZE_MAX);

}  // namespace tools
