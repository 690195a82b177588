// The host's stand-in for real-mode memory: a byte array from linear address
// 0 and the address that function 52h gives for it.
//
// Which array serves the reads of platform/real_memory.h is settled on first
// use, from the variables that the program names in memory_image_source:
//   the image variable names a file: that file is the image
//     (memory_image.cpp), the address variable gives the list of lists'
//     address as SSSS:OOOO in hex;
//   otherwise: an image laid out from the running processes (memory_live.cpp).
// Tests put an image of their own in place with use_memory_image.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/real_memory.h"

namespace dos::host {

// The environment variables from which a program has its memory image
// read, and the name its messages about them begin with.
struct MemoryImageSource {
    const char* image_variable;    // the image file's path
    const char* address_variable;  // the list of lists' address, SSSS:OOOO
    const char* speaker;
};

// Each program linked with the host memory backend supplies its own record,
// in a host folder of its own (launcher/host/memory_source.cpp).
extern const MemoryImageSource memory_image_source;

struct MemoryImage {
    std::vector<uint8_t> bytes;  // bytes[i] is linear address i
    FarPointer list_of_lists;
};

// From now on the reads see `image`, whatever the environment says.
void use_memory_image(MemoryImage image);

// Drops the image in use, so that the next read settles it afresh.
void forget_memory_image();

// "SSSS:OOOO": one to four hexadecimal digits (either case) on each side of
// a colon, nothing else. Empty when the text is not of that form.
std::optional<FarPointer> parse_far_pointer(const char* text);

// Reads the image file at `path` whose list of lists is at the address
// `address` gives, as `source`'s variables hold them. On failure the error
// is one of get_list_of_lists' and `message` says what went wrong (for
// standard error), naming the variables.
struct LoadedImage {
    MemoryImage image;
    Error error;
    std::string message;
};
LoadedImage load_memory_image(const MemoryImageSource& source, const char* path, const char* address);

// The image of the running processes (Linux /proc): one program block per
// process whose executable path can be read, its owner's environment ending
// with that path, in 640 KB of conventional memory. `self` is the process
// that must always be in it (the reading program's own).
MemoryImage build_live_memory_image(int self);

// How many reads of real-mode memory, bytes and words alike, have been
// served in this process, so that a test can hold a walk to the work it
// needs.
uint64_t& memory_reads();

// Where build_live_memory_image puts DOS's list of lists, as DOSBox does.
inline constexpr FarPointer live_list_of_lists{0x0026, 0x0080};

}  // namespace dos::host
