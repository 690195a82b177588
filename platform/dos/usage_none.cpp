// The programs as shipped report nothing about their memory use.
#include "platform/dos/runtime.h"

void dos::real::report_usage() {}
void dos::real::count_open() {}
void dos::real::count_read(uint16_t) {}
