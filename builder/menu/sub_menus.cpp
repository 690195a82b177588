#include "sub_menus.h"

void write_sub_menus(int, const char*, const char*, const TableRow*, int, const char*, const ForumEntry&) {}
int pad_suffix_count() { return 0; }
const char* pad_suffix(int) { return ""; }
