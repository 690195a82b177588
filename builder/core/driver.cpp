#include "builder/core/driver.h"

#include "common/format.h"
#include "builder/menu/global_log.h"
#include "builder/core/keyword_file.h"
#include "builder/menu/log_scanner.h"
#include "builder/menu/menu_blocks.h"
#include "builder/core/rebuild.h"
#include "common/text.h"

namespace {

bool is_switch(const char* arg) { return arg && (arg[0] == '/' || arg[0] == '-'); }

bool is_switch_letter(const char* arg, char upper) {
    return is_switch(arg) && (arg[1] == upper || arg[1] == upper - 'A' + 'a');
}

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
// process end would on DOS. What the menu stream still holds is written
// out; the code already tells that the run failed.
int finish(int code) {
    RunState& state = run_state();
    if (state.menu_buffer) (void)close_menu_stream();
    release_blocks();
    return code;
}

int global_log_switch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!is_switch(argv[i])) continue;
        const char* name = argv[i] + 1;
        if (text::equal_ignoring_case(name, "GLOG0")) return 0;
        if (text::equal_ignoring_case(name, "GLOG1")) return 1;
        if (text::equal_ignoring_case(name, "GLOG2")) return 2;
    }
    return -1;
}

void build_slot_list() {
    RunState& state = run_state();
    Settings& s = settings();
    state.slots_used = 0;
    for (int i = 0; i < s.forum_count; ++i) add_slot_pair(s.forums[i], s.forums[i]->name.c_str());
    for (int g = 0; g < s.group_count; ++g)
        for (int m = 0; m < s.groups[g]->member_count; ++m)
            add_slot_pair(&s.groups[g]->members[m], s.groups[g]->members[m].name.c_str());
    state.entry_count = state.slots_used / 2;
}

}  // namespace

int run_menugen(int argc, char** argv) {
    RunState& state = run_state();
    reset_run_state();
    state.program_path = argc > 0 && argv[0] ? argv[0] : "";
    reset_settings();
    reset_scanner();

    // The up-to-date test runs before anything else, so that a pick of an
    // unchanged forum costs NAV three opens and nothing more.
    if (argc == 4 && is_switch_letter(argv[1], 'F') && is_switch_letter(argv[2], 'G') &&
        is_switch_letter(argv[3], 'L')) {
        state.up_to_date_tested = true;
        state.up_to_date = up_to_date_test(argv[1] + 2, argv[2] + 2, argv[3] + 2, state.stamp);
        if (state.up_to_date == 1) return 0;
    }

    switch (read_keyword_file(argc, argv)) {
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
    state.launch = argc == 2 && is_switch_letter(argv[1], 'X');

    if (argc > 1 && is_switch_letter(argv[1], 'F')) {
        set_up_rebuild(argv[1] + 2);
    } else {
        int n = global_log_switch(argc, argv);
        if (n >= 0) {
            const GlobalLogSet& set = s.glog[n];
            note_unset_global_log_keywords(n, set);
            switch (write_global_log_menu(set.cfg.c_str(), set.dir.c_str(), set.pattern.c_str(), set.view.c_str(),
                                          set.foot.c_str())) {
            case GlobalLogOutcome::written: return finish(exit_done);
            case GlobalLogOutcome::out_of_memory: return finish(fail_malloc());
            case GlobalLogOutcome::cannot_create: return finish(exit_no_memory);
            case GlobalLogOutcome::cannot_search: return finish(cannot_read(state.unreadable_input.c_str()));
            case GlobalLogOutcome::cannot_write: return finish(cannot_write(set.cfg.c_str()));
            }
        }
        build_slot_list();
        console::print(dos::stderr_handle, "MENUGEN Ver %s\n", "1.00");
    }

    // The menu stream: the menu file, or standard output when it cannot be
    // created; fully buffered either way.
    dos::Result<dos::Handle> created = dos::create_file(s.outfile.c_str());
    state.menu_to_file = created.ok();
    state.menu_buffer = static_cast<char*>(dos::allocate_memory(menu_buffer_size));
    if (!state.menu_buffer) {
        if (state.menu_to_file) (void)dos::close_file(created.value);
        state.menu_to_file = false;
        return finish(fail_malloc());
    }
    state.menu.open(state.menu_to_file ? created.value : dos::stdout_handle, state.menu_buffer, menu_buffer_size);

    build_key_bar(s.subf_count, s.subf);
    build_tool_block(state.program_path);

    state.log_buffer = static_cast<char*>(dos::allocate_memory(log_buffer_size));
    if (!state.log_buffer) return finish(fail_malloc());

    for (int i = 0; i < state.slots_used; ++i) {
        LogSlot& slot = state.slots[i];
        dos::Result<dos::Handle> log{0, dos::Error::path_not_found};
        if (!slot.path_cut) log = dos::open_file(slot.text.c_str(), dos::Access::read);
        if (!log.ok()) console::print(dos::stderr_handle, "%s がありません!!        \r", slot.text.c_str());
        ScanOutcome outcome =
            scan_log(slot, log.ok() ? &log.value : nullptr, *slot.entry, state.split_mode, i % 2 == 0 ? -1 : 2);
        if (log.ok()) (void)dos::close_file(log.value);
        if (outcome == ScanOutcome::companion_unreadable) return finish(exit_cannot_open);
        if (outcome == ScanOutcome::unreadable) return finish(cannot_read(state.unreadable_input.c_str()));
    }

    // A menu cut short is reported instead of the end message, and NAV is
    // not started on it.
    const char* written_to = state.menu_to_file ? s.outfile.c_str() : "";
    bool whole;
    if (state.single_forum) {
        whole = finish_rebuild();
    } else {
        write_group_and_main_menus();
        whole = close_menu_stream();
        if (whole) console::print(dos::stderr_handle, "\n     -> %s End!!\n", s.outfile.c_str());
    }
    if (!whole) return finish(cannot_write(written_to));
    release_blocks();

    if (state.launch) {
        // Nothing reads the keyword file's records once the menu is
        // written, so NAV gets their memory too; on DOS they are the top of
        // the heap, which is cut back before NAV is loaded.
        release_settings_records();
        const char* arguments[] = {"NAV", s.outfile.c_str(), nullptr};
        (void)dos::spawn_program("NAV", arguments);
    }
    return exit_done;
}
