#include "global_log.h"

GlobalLogOutcome write_global_log_menu(const char*, const char*, const char*, const char*, const char*) {
    return GlobalLogOutcome::written;
}
