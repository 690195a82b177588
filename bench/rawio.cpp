// RAWIO: the benchmark's floor on Linux. It takes a plan of IOBASE
// (bench/iobase.cpp, bench/plans.sh) and makes only the system calls that
// bring in what the run reads and put out what it writes, on the host
// paths straight: each file read whole, each folder listed with getdents64
// to its end, each output written. No DOS path is mapped, no name is read
// as DOS reads it, nothing is tested, stamped, sorted or renamed; what a
// MENUGEN run costs beyond this is its own work.
//
//   rawio [-s] [-r] PLAN
//
// PLAN holds the steps of IOBASE, one a line, with DOS paths on the drive
// that the current folder is the root of ("C:\LOG\F00_" is LOG/F00_):
//   R PATH CHUNK [READS]  PATH read in reads of CHUNK bytes, as IOBASE
//   O PATH, S PATH  PATH opened and closed (the stamp is no input)
//   A PATH          nothing (an existence test is no input)
//   F PATTERN, G PATTERN [COUNT]  the pattern's folder listed with getdents64
//   W PATH BYTES    PATH created and BYTES bytes written, 4000 a write
// With -s, a G step also looks up COUNT of the names listed with fstatat,
// as a DOS search reads each entry's stamp and size from the directory
// and the host must look for them: a second floor, for comparison. With
// -r, a W step writes a new file beside PATH (its name with a '~' after
// it) and renames it over PATH, as a menu file is replaced, where ext4
// starts the new file's write-back at once (auto_da_alloc) instead of
// leaving it to the kernel's flusher: a third.
// Exit code 0, or 1 when the plan cannot be read.
#include <dirent.h>
#include <stdio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "bench/plan_steps.h"

namespace {

char plan[16384];
char buffer[4000];
// One getdents64 takes a folder of about two thousand 8.3 names, as the
// host backend's search does.
alignas(8) char listing[64 * 1024];

uint32_t number(const char* s) {
    uint32_t n = 0;
    while (*s >= '0' && *s <= '9') n = n * 10 + static_cast<uint32_t>(*s++ - '0');
    return n;
}

// The DOS path at `s` as a host path relative to the drive's root, in
// place: the drive and the leading separator dropped, '\' made '/'.
char* host_path(char* s) {
    if (s[0] && s[1] == ':') s += 2;
    while (*s == '\\') ++s;
    for (char* p = s; *p; ++p)
        if (*p == '\\') *p = '/';
    return s;
}

void read_file(const char* path, uint32_t chunk, uint32_t reads) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (chunk == 0 || chunk > sizeof buffer) chunk = sizeof buffer;
    for (uint32_t n = 1;; ++n) {
        const ssize_t got = read(fd, buffer, chunk);
        if (got < static_cast<ssize_t>(chunk) || n == reads) break;
    }
    close(fd);
}

void open_only(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) close(fd);
}

// The folder of `pattern` (its part before the last '/') listed to its end,
// and `stamps` of its names (no "." or "..") looked up with fstatat.
void list_folder(char* pattern, uint32_t stamps) {
    char* slash = nullptr;
    for (char* p = pattern; *p; ++p)
        if (*p == '/') slash = p;
    const char* folder = ".";
    if (slash != nullptr) {
        *slash = '\0';
        folder = pattern;
    }
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ssize_t got;
    while ((got = getdents64(fd, listing, sizeof listing)) > 0) {
        for (ssize_t at = 0; at < got && stamps > 0;) {
            const auto* item = reinterpret_cast<const struct dirent64*>(listing + at);
            at += item->d_reclen;
            if (item->d_name[0] == '.' && (item->d_name[1] == '\0' || (item->d_name[1] == '.' && item->d_name[2] == '\0')))
                continue;
            struct stat st;
            (void)fstatat(fd, item->d_name, &st, 0);
            --stamps;
        }
    }
    close(fd);
}

void write_to(int fd, uint32_t bytes) {
    while (bytes > 0) {
        const size_t n = bytes < sizeof buffer ? bytes : sizeof buffer;
        if (write(fd, buffer, n) <= 0) break;
        bytes -= static_cast<uint32_t>(n);
    }
    close(fd);
}

void write_file(const char* path, uint32_t bytes) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) write_to(fd, bytes);
}

[[gnu::noinline]] void replace_file(const char* path, uint32_t bytes) {
    char beside[512];
    size_t n = 0;
    while (path[n] != '\0' && n + 2 < sizeof beside) {
        beside[n] = path[n];
        ++n;
    }
    beside[n] = '~';
    beside[n + 1] = '\0';
    unlink(beside);
    const int fd = open(beside, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return;
    write_to(fd, bytes);
    rename(beside, path);
}

struct Options {
    bool stamps = false;
    bool replace = false;
    const char* plan = nullptr;  // null when the arguments are not as above
};

// Read apart from main, so that the plan's loop is compiled as it is
// without options: the floor's own instructions stay where they were.
[[gnu::noinline]] Options options_of(int argc, char** argv) {
    Options out;
    int first = 1;
    for (; first + 1 < argc && argv[first][0] == '-' && argv[first][1] != '\0' && argv[first][2] == '\0'; ++first) {
        if (argv[first][1] == 's') out.stamps = true;
        else if (argv[first][1] == 'r') out.replace = true;
        else return out;
    }
    if (first + 1 == argc) out.plan = argv[first];
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = options_of(argc, argv);
    if (options.plan == nullptr) return 1;
    const bool stamps = options.stamps, replace = options.replace;
    const int fd = open(options.plan, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    const ssize_t got = read(fd, plan, sizeof plan - 1);
    close(fd);
    if (got < 0) return 1;
    plan[got] = '\0';

    char* line = plan;
    while (*line) {
        steps::Step step;
        line = steps::take_step(line, step);
        char* path = host_path(step.path);
        switch (step.kind) {
        case 'R': read_file(path, number(step.third), number(step.fourth)); break;
        case 'O': case 'S': open_only(path); break;
        case 'F': list_folder(path, 0); break;
        case 'G': list_folder(path, stamps ? number(step.third) : 0); break;
        case 'W': (replace ? replace_file : write_file)(path, number(step.third)); break;
        default: break;
        }
    }
    return 0;
}
