// The reads of platform/memory.h over a host memory image, and the loading
// of an image file.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "memory_host.h"

namespace dos::host {

namespace {

struct State {
    std::optional<MemoryImage> image;
};

State& state() {
    static State s;
    return s;
}

std::string hex4(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v));  // 5 digits above FFFFh
    return buf;
}

uint32_t linear(uint16_t segment, uint16_t offset) { return uint32_t{segment} * 16 + offset; }

void tell(const std::string& message) {
    std::string line = "TSRGATE: " + message + "\r\n";
    ssize_t ignored = ::write(2, line.data(), line.size());
    static_cast<void>(ignored);
}

// Settles the image on first use; the error when there is none to read.
Error settle() {
    State& s = state();
    if (s.image) return Error::none;
    const char* path = std::getenv("TSRGATE_MEMORY");
    if (path && *path) {
        LoadedImage loaded = load_memory_image(path, std::getenv("TSRGATE_LOL"));
        if (loaded.error != Error::none) {
            tell(loaded.message);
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

void forget_memory_image() { state().image.reset(); }

std::optional<FarPointer> parse_far_pointer(const char* text) {
    if (!text) return std::nullopt;
    uint16_t parts[2] = {0, 0};
    const char* p = text;
    for (int part = 0; part < 2; ++part) {
        int digits = 0;
        uint32_t value = 0;
        for (; *p && *p != ':'; ++p) {
            char c = *p;
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return std::nullopt;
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
    return FarPointer{parts[1], parts[0]};
}

LoadedImage load_memory_image(const char* path, const char* address) {
    LoadedImage out{{}, Error::none, {}};
    std::optional<FarPointer> lol = parse_far_pointer(address);
    if (!lol) {
        out.error = Error::bad_environment;
        out.message = address ? "TSRGATE_LOL is \"" + std::string(address) +
                                    "\", not the list of lists' address as SSSS:OOOO in hexadecimal"
                              : "TSRGATE_MEMORY is set but TSRGATE_LOL, the list of lists' address "
                                "as SSSS:OOOO in hexadecimal, is not";
        return out;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        int e = errno;
        out.error = (e == EACCES) ? Error::access_denied : Error::file_not_found;
        out.message = std::string("cannot open the memory image ") + path + ": " + std::strerror(e);
        return out;
    }
    // Real mode reaches 10FFEFh at most (FFFF:FFFF); anything after is not memory.
    constexpr std::streamsize most = 0x10FFF0;
    out.image.bytes.resize(static_cast<size_t>(most));
    file.read(reinterpret_cast<char*>(out.image.bytes.data()), most);
    if (file.bad()) {
        out.error = Error::file_not_found;
        out.message = std::string("cannot read the memory image ") + path;
        return out;
    }
    out.image.bytes.resize(static_cast<size_t>(file.gcount()));
    out.image.list_of_lists = *lol;
    uint32_t word = linear(lol->segment, static_cast<uint16_t>(lol->offset - 2));
    if (uint64_t{word} + 2 > out.image.bytes.size()) {
        out.error = Error::bad_format;
        out.message = std::string("the memory image ") + path + " holds " +
                      std::to_string(out.image.bytes.size()) + " bytes, too few for the first control block's word at " +
                      hex4(lol->segment) + ":" + hex4(static_cast<uint16_t>(lol->offset - 2)) + " (linear " +
                      hex4(word) + "h)";
        return out;
    }
    return out;
}

}  // namespace dos::host

namespace dos {

Result<FarPointer> get_list_of_lists() {
    Error e = host::settle();
    if (e != Error::none) return {{0, 0}, e};
    return {host::state().image->list_of_lists, Error::none};
}

Result<uint8_t> read_memory_byte(uint16_t segment, uint16_t offset) {
    if (host::settle() != Error::none) return {0, Error::invalid_block};
    const std::vector<uint8_t>& bytes = host::state().image->bytes;
    uint32_t at = host::linear(segment, offset);
    if (at >= bytes.size()) return {0, Error::invalid_block};
    return {bytes[at], Error::none};
}

Result<uint16_t> read_memory_word(uint16_t segment, uint16_t offset) {
    if (host::settle() != Error::none) return {0, Error::invalid_block};
    const std::vector<uint8_t>& bytes = host::state().image->bytes;
    uint32_t at = host::linear(segment, offset);
    if (uint64_t{at} + 2 > bytes.size()) return {0, Error::invalid_block};
    return {static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)), Error::none};
}

}  // namespace dos
