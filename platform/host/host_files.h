// Host-side helpers of the file services, for the tests and the other host
// modules. Host-only header.
#pragma once

#include <time.h>

#include <optional>

#include "platform/dos.h"

namespace dos::host {

// The host time as DOS words in local time, seconds halved. A year before
// 1980 or after 2107 wraps in the 7-bit year field, as DOSBox shows it
// (1975 reads as year field 123).
FileStamp stamp_from_time(time_t when);

// The host time the DOS words stand for in local time (mktime, DST left to
// the C library). Fields out of range are carried over the way mktime
// normalises them (month 13 is January of the next year, day 0 the last day
// of the month before).
time_t time_from_stamp(FileStamp stamp);

// The host file descriptor behind a handle, or -1 when it is not open.
int descriptor_of(Handle handle);

// How often each file service has been called in this process, so that a
// test can hold a run to the number of searches and tests it should make.
struct ServiceCalls {
    unsigned create_file = 0;
    unsigned open_file = 0;
    unsigned read_file = 0;
    unsigned get_file_attributes = 0;
    unsigned find_first = 0;
    unsigned find_next = 0;
};
inline ServiceCalls& service_calls() {
    static ServiceCalls calls;
    return calls;
}

}  // namespace dos::host
