// The parts of the menu file that belong to no single forum: the tool
// block, the function-key bars, the group menus and the main menu.
#pragma once

#include "builder/state/run.h"
#include "builder/state/settings.h"
#include "common/streams.h"

// Fills the run's tool block text from the settings, the menu file's path
// and the program's own path (argument 0).
void build_tool_block(Run& run);

// Fills the run's function-key bar text from the first 20 of `count`
// bindings of `table`, each label cut to the bar's label width.
void build_key_bar(Run& run, const FunctionKeyEntry* table, int count);

// Writes every group menu (when some group has a member) and then the main
// menu to `out`, with the entry labels the scans left in the log slots. The
// function-key bar is made anew from the @MAINF bindings for the main menu.
void write_group_and_main_menus(TextOutput& out, Run& run);
