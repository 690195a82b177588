// The reads of platform/real_memory.h over a host memory image, and the loading
// of an image file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/memory/memory_host.h"

namespace dos::host {

namespace {

// The one image that all the reads share. An empty optional means that nothing is settled yet; an
// image with no bytes is settled all the same and refuses each read.
struct State {
    std::optional<MemoryImage> image;
};

State& state() {
    static State s;
    return s;
}

// Four digits are the least it prints, not the most: 26h gives "0026", while the linear address
// 10FFEFh keeps all six.
std::string hex4(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v));  // 5 digits above FFFFh
    return buf;
}

// The sum is taken in 32 bits and does not wrap at 1 MB: FFFF:FFFF gives FFFF0h + FFFFh = 10FFEFh.
uint32_t linear(uint16_t segment, uint16_t offset) { return uint32_t{segment} * 16 + offset; }

// The line is put together first and goes out in one write to standard error. A failed write is
// dropped, since there is nowhere else to report it.
void tell(const std::string& message) {
    std::string line = std::string(memory_image_source.speaker) + ": " + message + "\r\n";
    ssize_t ignored = ::write(2, line.data(), line.size());
    static_cast<void>(ignored);
}

// Settles the image on first use; the error when there is none to read.
Error settle() {
    State& s = state();
    if (s.image) return Error::none;
    const MemoryImageSource& source = memory_image_source;
    const char* path = std::getenv(source.image_variable);
    // A variable that is set but empty counts as unset and leads to the live image.
    if (path && *path) {
        LoadedImage loaded = load_memory_image(source, path, std::getenv(source.address_variable));
        if (loaded.error != Error::none) {
            tell(loaded.message);
            // The image stays empty here, so the next read tries the file again and tells the
            // message again.
            return loaded.error;
        }
        s.image = std::move(loaded.image);
    } else {
        s.image = build_live_memory_image(static_cast<int>(::getpid()));
    }
    return Error::none;
}

}  // namespace

void use_memory_image(MemoryImage image) { state().image = std::move(image); }

// Handed out by reference so that the reads can count up and a test can set it back. Changing or
// dropping the image leaves the count as it is.
uint64_t& memory_reads() {
    static uint64_t reads = 0;
    return reads;
}

void forget_memory_image() { state().image.reset(); }

std::optional<FarPointer> parse_far_pointer(const char* text) {
    if (!text) return std::nullopt;
    uint16_t parts[2] = {0, 0};
    const char* p = text;
    for (int part = 0; part < 2; ++part) {
        int digits = 0;
        uint32_t value = 0;
        // Stops at a colon in either part. One that ends the second part is still unread at the
        // final check, which refuses text such as "1:2:3".
        for (; *p && *p != ':'; ++p) {
            char c = *p;
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return std::nullopt;
            // With four digits at most the value cannot pass FFFFh, so the cast to 16 bits below
            // loses nothing.
            if (++digits > 4) return std::nullopt;
            value = value * 16 + static_cast<uint32_t>(d);
        }
        if (digits == 0) return std::nullopt;
        parts[part] = static_cast<uint16_t>(value);
        if (part == 0) {
            if (*p != ':') return std::nullopt;
            ++p;
        }
    }
    if (*p) return std::nullopt;
    // The text has the segment first, but the offset goes first into the pointer.
    return FarPointer{parts[1], parts[0]};
}

// The address is checked before the file is touched. A failure found after reading leaves bytes in
// the image, so the caller must look at the error before using it.
LoadedImage load_memory_image(const MemoryImageSource& source, const char* path, const char* address) {
    LoadedImage out{{}, Error::none, {}};
    std::optional<FarPointer> lol = parse_far_pointer(address);
    if (!lol) {
        out.error = Error::bad_environment;
        out.message = address ? std::string(source.address_variable) + " is \"" + address +
                                    "\", not the list of lists' address as SSSS:OOOO in hexadecimal"
                              : std::string(source.image_variable) + " is set but " + source.address_variable +
                                    ", the list of lists' address as SSSS:OOOO in hexadecimal, is not";
        return out;
    }
    // Opened without blocking, so that a FIFO cannot hold the open up
    // waiting for a writer; only a regular file is an image.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because building the message may change errno.
        int e = errno;
        out.error = (e == EACCES) ? Error::access_denied : Error::file_not_found;
        out.message = std::string("cannot open the memory image ") + path + ": " + std::strerror(e);
        return out;
    }
    struct stat st;
    // Asked of the open descriptor rather than the path, so the file checked is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        out.error = Error::access_denied;
        out.message = std::string("cannot read the memory image ") + path + ": not a regular file";
        return out;
    }
    // Real mode reaches 10FFEFh at most (FFFF:FFFF); anything after is not memory.
    constexpr size_t most = 0x10FFF0;
    out.image.bytes.resize(most);
    size_t got = 0;
    // One read may give less than was asked for, so it goes on until the buffer is full or the
    // file ends.
    while (got < most) {
        ssize_t n = ::read(fd, out.image.bytes.data() + got, most - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            out.error = Error::file_not_found;
            out.message = std::string("cannot read the memory image ") + path + ": " + std::strerror(e);
            return out;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.image.bytes.resize(got);
    out.image.list_of_lists = *lol;
    // The subtraction wraps within the segment: offset 0000 gives FFFE in the same segment, not an
    // address below it.
    uint16_t word_offset = static_cast<uint16_t>(lol->offset - 2);
    uint32_t word = linear(lol->segment, word_offset);
    // Both bytes of the word must be there: an image of 100h bytes can hold one at FEh but not at
    // FFh.
    if (uint64_t{word} + 2 > out.image.bytes.size()) {
        // The file's own size, not the part of it that was read.
        std::string where = hex4(lol->segment) + ":" + hex4(word_offset) + " (linear " + hex4(word) + "h)";
        std::string size = std::to_string(static_cast<long long>(st.st_size)) + " bytes";
        out.error = Error::bad_format;
        // True only for a word at FFFF:FFFF, where 10FFEFh + 2 is one past the limit, so a larger
        // file would not help.
        if (uint64_t{word} + 2 > most)
            out.message = std::string("the first control block's word at ") + where +
                          " runs past FFFF:FFFF, the end of real-mode memory (the memory image " + path + " holds " +
                          size + ")";
        else
            out.message = std::string("the memory image ") + path + " holds " + size +
                          ", too few for the first control block's word at " + where;
        return out;
    }
    return out;
}

}  // namespace dos::host

namespace dos {

// Passes on the reason settling failed, whereas the byte and word reads below turn any such
// failure into invalid_block.
Result<FarPointer> get_list_of_lists() {
    Error e = host::settle();
    if (e != Error::none) return {{0, 0}, e};
    return {host::state().image->list_of_lists, Error::none};
}

Result<uint8_t> read_memory_byte(uint16_t segment, uint16_t offset) {
    // Counted before anything can fail, so refused reads count too.
    ++host::memory_reads();
    if (host::settle() != Error::none) return {0, Error::invalid_block};
    const std::vector<uint8_t>& bytes = host::state().image->bytes;
    uint32_t at = host::linear(segment, offset);
    if (at >= bytes.size()) return {0, Error::invalid_block};
    return {bytes[at], Error::none};
}

Result<uint16_t> read_memory_word(uint16_t segment, uint16_t offset) {
    ++host::memory_reads();
    if (host::settle() != Error::none) return {0, Error::invalid_block};
    const std::vector<uint8_t>& bytes = host::state().image->bytes;
    uint32_t at = host::linear(segment, offset);
    if (uint64_t{at} + 2 > bytes.size()) return {0, Error::invalid_block};
    // The low byte comes first: 34h followed by 12h reads as 1234h.
    return {static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)), Error::none};
}

}  // namespace dos
