// The host time of a calendar time in UTC, for tests that stamp host files
// and run under TZ=UTC (so the backends' local time is this time).
#pragma once

#include <time.h>

namespace test_time {

// Month 1-12; the fields are read as timegm reads them.
inline time_t utc(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

}  // namespace test_time
