// An image of conventional memory laid out from Linux's process table, so
// that the chain walk can tell which programs are running.
//
// Every process whose executable path can be read gets what DOS gives a
// program it loads: an environment block with its own control block, then
// the program's block beginning with a PSP whose word at 2Ch names that
// environment. The environment holds one string, PID=<number>, then the
// count word 1 and the path, so it reads as an environment to anyone who
// walks it. The chain runs in process-number order with the given process
// (the reading program itself) last, and ends with a free 'Z' block up to
// the top of conventional memory, as it does under DOS when a program has
// given back the memory it does not need.
//
// Conventional memory is 640 KB and a real-mode segment cannot reach much
// past 1 MB, so the image cannot grow with the process table: a process
// that does not fit is left out, and room for the reading program's own
// process is kept first so it is always there.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/host/memory/memory_host.h"

namespace dos::host {

namespace {

constexpr uint32_t memory_top = 0xA000;  // segment: 640 KB
constexpr uint16_t first_mcb = 0x0100;   // above the list of lists
constexpr uint16_t dos_owner = 0x0008;
constexpr uint16_t psp_paragraphs = sizeof(ProgramSegmentPrefix) / 16;

struct Process {
    int pid;
    std::string path;
};

std::string environment_of(const Process& p) {
    std::string env = "PID=" + std::to_string(p.pid);
    env.push_back('\0');
    env.push_back('\0');  // the empty string that ends the list
    env.push_back('\1');  // the count word 1, low byte first
    env.push_back('\0');
    env += p.path;
    env.push_back('\0');
    return env;
}

uint32_t paragraphs_for(size_t bytes) { return static_cast<uint32_t>((bytes + 15) / 16); }

// Control block, environment, control block, PSP.
uint32_t paragraphs_of(const Process& p) { return 1 + paragraphs_for(environment_of(p).size()) + 1 + psp_paragraphs; }

class Layout {
public:
    Layout() : bytes_(memory_top * 16, 0) {}

    void put_word(uint32_t linear, uint16_t value) {
        bytes_[linear] = static_cast<uint8_t>(value & 0xFF);
        bytes_[linear + 1] = static_cast<uint8_t>(value >> 8);
    }

    void put_mcb(uint32_t segment, char type, uint16_t owner, uint32_t size, const std::string& name) {
        uint32_t at = segment * 16;
        bytes_[at + 0x00] = static_cast<uint8_t>(type);
        put_word(at + offsetof(MemoryControlBlock, owner), owner);
        put_word(at + offsetof(MemoryControlBlock, size), static_cast<uint16_t>(size));
        std::memcpy(&bytes_[at + offsetof(MemoryControlBlock, name)], name.data(), std::min<size_t>(name.size(), 8));
    }

    void put_program(uint32_t& segment, const Process& p) {
        std::string env = environment_of(p);
        uint32_t env_size = paragraphs_for(env.size());
        uint32_t env_segment = segment + 1;
        uint32_t prog_mcb = env_segment + env_size;
        uint32_t psp = prog_mcb + 1;
        put_mcb(segment, 'M', static_cast<uint16_t>(psp), env_size, "");
        std::memcpy(&bytes_[env_segment * 16], env.data(), env.size());
        std::string base = p.path.substr(p.path.rfind('/') + 1);
        put_mcb(prog_mcb, 'M', static_cast<uint16_t>(psp), psp_paragraphs, base);
        uint32_t at = psp * 16;
        bytes_[at + 0] = 0xCD;  // INT 20h
        bytes_[at + 1] = 0x20;
        put_word(at + offsetof(ProgramSegmentPrefix, memory_top), static_cast<uint16_t>(psp + psp_paragraphs));
        static const uint8_t dos_call[5] = {0x9A, 0xF0, 0xFE, 0x1D, 0xF0};  // CALL FAR into DOS
        std::memcpy(&bytes_[at + offsetof(ProgramSegmentPrefix, dos_call)], dos_call, sizeof dos_call);
        put_word(at + offsetof(ProgramSegmentPrefix, environment), static_cast<uint16_t>(env_segment));
        bytes_[at + offsetof(ProgramSegmentPrefix, tail)] = 0x0D;  // empty tail: length 0, CR
        segment = psp + psp_paragraphs;
    }

    MemoryImage finish(uint32_t segment) {
        put_mcb(segment, 'Z', 0, memory_top - segment - 1, "");
        return MemoryImage{std::move(bytes_), live_list_of_lists};
    }

private:
    std::vector<uint8_t> bytes_;
};

// Linux shows the path of an executable that has been deleted or replaced
// since the process started it with " (deleted)" behind it. The process
// started it under the path alone, so that is what the chain shows, unless
// a file of the whole name is the process's own executable.
std::string started_path(const std::string& link, std::string path) {
    static const std::string deleted = " (deleted)";
    if (path.size() <= deleted.size() || path.compare(path.size() - deleted.size(), deleted.size(), deleted) != 0)
        return path;
    struct stat running, named;
    if (::stat(link.c_str(), &running) == 0 && ::stat(path.c_str(), &named) == 0 && running.st_dev == named.st_dev &&
        running.st_ino == named.st_ino)
        return path;
    path.resize(path.size() - deleted.size());
    return path;
}

std::vector<Process> running_processes() {
    std::vector<Process> out;
    DIR* dir = ::opendir("/proc");
    if (!dir) return out;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!*name || std::strspn(name, "0123456789") != std::strlen(name)) continue;
        std::string link = std::string("/proc/") + name + "/exe";
        char buf[4096];
        ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) continue;  // kernel threads, others' processes
        out.push_back({std::atoi(name), started_path(link, std::string(buf, static_cast<size_t>(n)))});
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const Process& a, const Process& b) { return a.pid < b.pid; });
    return out;
}

}  // namespace

MemoryImage build_live_memory_image(int self) {
    std::vector<Process> all = running_processes();
    auto own = std::find_if(all.begin(), all.end(), [self](const Process& p) { return p.pid == self; });
    std::optional<Process> self_process;
    if (own != all.end()) {
        self_process = *own;
        all.erase(own);
    }

    Layout layout;
    // Where the list of lists' preceding word sits: the first control block.
    uint32_t lol = uint32_t{live_list_of_lists.segment} * 16 + live_list_of_lists.offset;
    layout.put_word(lol - 2, first_mcb);

    // DOS's own block comes first, as in every chain.
    uint32_t segment = first_mcb;
    layout.put_mcb(segment, 'M', dos_owner, 1, "SD");
    segment += 2;

    // Room that must stay free: the reading program's own process and the last block's
    // control block.
    uint32_t reserved = 1 + (self_process ? paragraphs_of(*self_process) : 0);
    for (const Process& p : all) {
        uint32_t need = paragraphs_of(p);
        if (segment + need + reserved > memory_top) continue;
        layout.put_program(segment, p);
    }
    if (self_process && segment + paragraphs_of(*self_process) + 1 <= memory_top) layout.put_program(segment, *self_process);
    return layout.finish(segment);
}

}  // namespace dos::host
