#include "builder/core/driver.h"

#include "common/format.h"
#include "builder/menu/global_log.h"
#include "builder/core/keyword_file.h"
#include "builder/menu/log_scanner.h"
#include "builder/menu/menu_blocks.h"
#include "builder/core/options.h"
#include "builder/core/rebuild.h"
#include "common/text.h"
#include "platform/hints.h"
#include "platform/programs.h"

namespace {

// The stream the menu writers are handed; open from the menu file's
// creation to the end of the writing.
MenuStream menu;

void release_blocks() {
    RunState& state = run_state();
    // The order in which DOS gets them back: log read buffer, tool block
    // text, function-key bar text.
    dos::free_memory(state.log_buffer);
    state.log_buffer = nullptr;
    dos::free_memory(state.tool_block);
    state.tool_block = nullptr;
    dos::free_memory(state.key_bar);
    state.key_bar = nullptr;
}

int fail_malloc() {
    console::print(dos::stdout_handle, "Fail malloc!!\n");
    return exit_no_memory;
}

// A menu that did not reach its file or standard output whole.
int cannot_write(const char* path) {
    if (*path) console::print(dos::stderr_handle, "can't write %s!!\n", path);
    else console::print(dos::stderr_handle, "can't write the menu to standard output!!\n");
    return exit_unwritten;
}

int cannot_read(const char* name) {
    console::print(dos::stderr_handle, "can't read %s!!\n", name);
    return exit_unreadable;
}

// Ends the run with `code`, giving back whatever is still held, as the
// process end would on DOS. A menu file begun is deleted, so the one
// before it stays; menu text on standard output is written out. The code
// already tells that the run failed.
int finish(int code) {
    if (menu.buffer) (void)close_menu_stream(menu, false);
    release_blocks();
    return code;
}

// A global log menu run: the menu of set `which` and nothing else.
int write_global_log(GlobalLogSwitch which) {
    int n = static_cast<int>(which);
    const GlobalLogSet& set = settings().glog[n];
    note_unset_global_log_keywords(n, set);
    GlobalLogResult written = write_global_log_menu(set.cfg.c_str(), set.dir.c_str(), set.pattern.c_str(),
                                                    set.view.c_str(), set.foot.c_str());
    switch (written.outcome) {
    case GlobalLogOutcome::written: return exit_done;
    case GlobalLogOutcome::out_of_memory: return fail_malloc();
    case GlobalLogOutcome::cannot_create: return exit_no_memory;
    case GlobalLogOutcome::cannot_search: return cannot_read(written.input);
    case GlobalLogOutcome::cannot_write: return cannot_write(set.cfg.c_str());
    }
    return exit_done;
}

void build_slot_list() {
    RunState& state = run_state();
    Settings& s = settings();
    state.slots_used = 0;
    for (int i = 0; i < s.forum_count; ++i) add_slot_pair(s.forums[i], s.forums[i]->name.c_str());
    for (int g = 0; g < s.group_count; ++g)
        for (int m = 0; m < s.groups[g]->member_count; ++m)
            add_slot_pair(&s.groups[g]->members[m], s.groups[g]->members[m].name.c_str());
}

}  // namespace

int run_menugen(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    RunState& state = run_state();
    reset_run_state();
    menu = MenuStream{};
    reset_settings();
    reset_scanner();

    // The up-to-date test runs before anything else, so that a pick of an
    // unchanged forum costs NAV three opens and nothing more.
    UpToDateOutcome up_to_date = UpToDateOutcome::undecided;
    dos::FileStamp log_stamp{0, 0};
    if (options.menu_dir) {
        up_to_date = up_to_date_test(options.forum, options.menu_dir, options.log_dir, log_stamp);
        if (up_to_date == UpToDateOutcome::up_to_date) return exit_done;
    }

    switch (read_keyword_file(options.program_path, options.keyword_file)) {
    case KeywordFileOutcome::read: break;
    case KeywordFileOutcome::cannot_open:
    case KeywordFileOutcome::too_long: return finish(exit_cannot_open);
    case KeywordFileOutcome::cannot_read: return finish(exit_unreadable);
    case KeywordFileOutcome::out_of_memory: return finish(fail_malloc());
    }
    Settings& s = settings();

    state.tool_block = static_cast<char*>(dos::allocate_memory(tool_block_size));
    if (!state.tool_block) return finish(fail_malloc());
    state.key_bar = static_cast<char*>(dos::allocate_memory(key_bar_size));
    if (!state.key_bar) return finish(fail_malloc());
    state.tool_block[0] = state.key_bar[0] = '\0';

    state.split_mode = text::equal_ignoring_case(s.cfgstyl.c_str(), "SPLIT");

    if (options.forum) {
        set_up_rebuild(options.forum);
    } else if (options.global_log != GlobalLogSwitch::none) {
        return finish(write_global_log(options.global_log));
    } else {
        build_slot_list();
        console::print(dos::stderr_handle, MENUGEN_NAME " Ver %s\n", MENUGEN_VERSION);
    }

    // The menu stream: the menu file, or standard output when it cannot be
    // created; fully buffered either way.
    menu.to_file = create_menu_file(menu.file, s.outfile.c_str());
    menu.buffer = static_cast<char*>(dos::allocate_memory(menu_buffer_size));
    if (!menu.buffer) {
        if (menu.to_file) discard_menu_file(menu.file);
        menu.to_file = false;
        return finish(fail_malloc());
    }
    menu.out.open(menu.to_file ? menu.file.handle : dos::stdout_handle, menu.buffer, menu_buffer_size);

    build_key_bar(s.subf_count, s.subf);
    build_tool_block(options.program_path);

    state.log_buffer = static_cast<char*>(dos::allocate_memory(log_buffer_size));
    if (!state.log_buffer) return finish(fail_malloc());

    for (int i = 0; i < state.slots_used; ++i) {
        LogSlot& slot = state.slots[i];
        dos::Result<dos::Handle> log{0, dos::Error::path_not_found};
        if (!slot.path_cut) log = dos::open_file(slot.text.c_str(), dos::Access::read);
        if (!log.ok()) console::print(dos::stderr_handle, "%s がありません!!        \r", slot.text.c_str());
        dos::note_forum_log(slot.text.c_str(), log.ok() ? &log.value : nullptr);
        ScanResult scanned = scan_log(slot, log.ok() ? &log.value : nullptr, state.split_mode, menu.out);
        if (log.ok()) (void)dos::close_file(log.value);
        if (scanned.outcome == ScanOutcome::companion_unreadable) return finish(exit_cannot_open);
        if (scanned.outcome == ScanOutcome::unreadable) return finish(cannot_read(scanned.input));
    }

    // A menu cut short is reported instead of the end message, and NAV is
    // not started on it.
    const char* written_to = menu.to_file ? s.outfile.c_str() : "";
    bool whole;
    if (state.single_forum) {
        whole = finish_rebuild(menu, up_to_date, log_stamp);
    } else {
        write_group_and_main_menus(menu.out);
        whole = close_menu_stream(menu, true);
        if (whole) console::print(dos::stderr_handle, "\n     -> %s End!!\n", s.outfile.c_str());
    }
    if (!whole) return finish(cannot_write(written_to));
    release_blocks();

    if (options.launch) {
        // Nothing reads the keyword file's records once the menu is
        // written. NAV is started once the run has ended, in the memory the
        // run held.
        release_settings_records();
        const char* arguments[] = {"NAV", s.outfile.c_str(), nullptr};
        dos::start_program_at_exit("NAV", arguments);
    }
    return exit_done;
}
