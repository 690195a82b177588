// The outcome of a DOS service: the error codes DOS gives back, and the
// result records every service of the platform returns (platform/dos.h,
// platform/real_memory.h, platform/hints.h).
//
// Only GCC's own freestanding headers are used here, as in dos.h.
#pragma once

#include <stdint.h>

namespace dos {

// Error codes as DOS returns them in AX with the carry flag set.
enum class Error : uint16_t {
    none = 0x00,
    invalid_function = 0x01,
    file_not_found = 0x02,
    path_not_found = 0x03,
    too_many_open_files = 0x04,
    access_denied = 0x05,
    invalid_handle = 0x06,
    arena_trashed = 0x07,
    not_enough_memory = 0x08,
    invalid_block = 0x09,
    bad_environment = 0x0A,
    bad_format = 0x0B,
    invalid_access = 0x0C,
    invalid_drive = 0x0F,
    not_same_device = 0x11,
    no_more_files = 0x12,
    // A device that does not answer: the critical error "not ready" that a
    // DOS kernel reports for a printer or serial port that is not there.
    not_ready = 0x15,
    // 5Bh was asked to create a name that is taken.
    file_exists = 0x50,
};

// The outcome of a service that gives back a value: the value is only
// meaningful when `error` is Error::none.
template <typename T>
struct [[nodiscard]] Result {
    T value;
    Error error;
    constexpr bool ok() const { return error == Error::none; }
};

// The outcome of a service that gives back nothing but success or failure.
struct [[nodiscard]] Status {
    Error error;
    constexpr bool ok() const { return error == Error::none; }
};

}  // namespace dos
