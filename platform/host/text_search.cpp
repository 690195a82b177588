// The host's searches of platform/text_search.h: the C library's strstr,
// which stops at the text's NUL as the search must and runs vector
// instructions over the bytes, called once for every occurrence.
#include "platform/text_search.h"

#include <string.h>

namespace dos {

char* find_last(char* from, const char*, const char* needle) {
    char* last = nullptr;
    for (char* at = strstr(from, needle); at; at = strstr(at + 1, needle)) last = at;
    return last;
}

}  // namespace dos
