// Turns at a folder (platform/replacing.h) on the host: an advisory lock
// (flock) on the folder itself, which every process that takes a turn there
// waits for, and which the kernel gives back when the process ends, killed
// or not. Nothing is made in the folder for it.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/host/host_paths.h"
#include "platform/replacing.h"

namespace dos {

FolderTurn take_folder_turn(const char* path) {
    if (path == nullptr || *path == '\0') return FolderTurn{-1};
    const host::MappedPath mapped = host::map_dos_path(path);
    if (mapped.error != Error::none) return FolderTurn{-1};
    // A device's mapping is its folder; a file's, the entry in it.
    std::string folder = mapped.host;
    if (mapped.device == names::Device::none) {
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos) return FolderTurn{-1};
        folder.resize(slash == 0 ? 1 : slash);
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FolderTurn{-1};
    while (flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        // No locks on this file system: no turn to wait for.
        ::close(fd);
        return FolderTurn{-1};
    }
    return FolderTurn{fd};
}

void end_folder_turn(FolderTurn turn) {
    if (turn.held >= 0) ::close(turn.held);
}

}  // namespace dos
