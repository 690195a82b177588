// The parts of the menu file that belong to no single forum: the tool
// block, the function-key bars, the group menus and the main menu.
#pragma once

#include "builder/state/settings.h"
#include "common/streams.h"

// Fills the run's tool block text from the settings and the program's own
// path (argument 0).
void build_tool_block(const char* program_path);

// Fills the run's function-key bar text from the first 20 of `count`
// bindings of `table`. The labels it shows are cut to the bar's label width
// in place.
void build_key_bar(int count, FunctionKeyEntry* table);

// Writes every group menu (when some group has a member) and then the main
// menu to `out`.
void write_group_and_main_menus(TextOutput& out);
