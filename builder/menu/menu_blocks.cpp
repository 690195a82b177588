#include "menu_blocks.h"

void build_tool_block(const char*) {}
void build_key_bar(int, FunctionKeyEntry*) {}
void write_group_and_main_menus() {}
