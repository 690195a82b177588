// A host file read whole, for the host tools. Host-only.
#pragma once

#include <optional>
#include <string>

namespace tools {

// The bytes of the regular file at `host_path`. Nothing when it cannot be
// opened or read, or names no regular file (a folder, a device); errno then
// says why (EISDIR for a folder, EINVAL for anything else that is no file).
std::optional<std::string> read_whole_file(const std::string& host_path);

}  // namespace tools
