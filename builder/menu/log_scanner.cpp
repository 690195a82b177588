#include "log_scanner.h"

ScanOutcome scan_log(LogSlot&, const dos::Handle*, ForumEntry&, bool, int) { return ScanOutcome::scanned; }
size_t make_placeholder(char* dst, size_t, int, const char*) { dst[0] = '\0'; return 0; }
void reset_scanner() {}
