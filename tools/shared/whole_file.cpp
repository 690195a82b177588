#include "tools/shared/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tools {

std::optional<std::string> read_whole_file(const std::string& host_path, size_t most) {
    // O_NONBLOCK: opening a FIFO would wait for a writer. A regular file's
    // reads do not heed it.
    int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    int error = 0;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        // A folder opens for reading but gives no bytes; a FIFO or a device
        // could keep the reads waiting for ever.
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else if (static_cast<uintmax_t>(st.st_size) > most) {
        error = EFBIG;
    } else {
        std::string read_so_far;
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0) {
                bytes = std::move(read_so_far);
                break;
            }
            read_so_far.append(buffer, static_cast<size_t>(n));
            // A file that grows while it is read is held to the same room.
            if (read_so_far.size() > most) {
                error = EFBIG;
                break;
            }
        }
    }
    close(fd);
    if (!bytes) errno = error;
    return bytes;
}

}  // namespace tools
