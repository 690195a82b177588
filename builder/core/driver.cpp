#include "builder/core/driver.h"

#include "common/format.h"
#include "builder/menu/forum_scan.h"
#include "builder/menu/global_log.h"
#include "builder/core/keyword_file.h"
#include "builder/core/notes.h"
#include "builder/menu/menu_blocks.h"
#include "builder/core/options.h"
#include "builder/core/rebuild.h"
#include "builder/state/run.h"
#include "builder/menu/scan_text.h"
#include "builder/menu/pad_search.h"
#include "builder/menu/sub_menus.h"
#include "common/text.h"
#include "platform/hints.h"
#include "builder/program.h"

namespace {

// The messages that end a run, each giving back its exit code.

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

// The steps the run kinds share. Each that can fail gives back exit_done
// or the exit code that ends the run.

void release_blocks(Run& run) {
    // The order in which DOS gets them back: log read buffer, tool block
    // text, function-key bar text.
    dos::free_memory(run.log_buffer);
    run.log_buffer = nullptr;
    dos::free_memory(run.tool_block.text);
    run.tool_block.text = nullptr;
    dos::free_memory(run.key_bar.text);
    run.key_bar.text = nullptr;
}

// Ends the run with `code`, giving back whatever is still held, as the
// process end would on DOS. A menu file begun is deleted, so the one
// before it stays; menu text on standard output is written out. The code
// already tells that the run failed.
int finish(Run& run, int code) {
    if (run.menu.buffer) (void)close_menu_stream(run.menu, false);
    release_blocks(run);
    return code;
}

// The start of every run kind after its up-to-date test: a fresh settings
// store filled from the keyword file, and the blocks of the tool block text
// and the function-key bar text taken.
int read_settings_and_take_blocks(Run& run, const Options& options) {
    reset_settings();
    switch (read_keyword_file(options.program_path, options.keyword_file, run.work)) {
    case KeywordFileOutcome::read: break;
    case KeywordFileOutcome::cannot_open:
    case KeywordFileOutcome::too_long: return exit_cannot_open;
    case KeywordFileOutcome::cannot_read: return exit_unreadable;
    case KeywordFileOutcome::out_of_memory: return fail_malloc();
    }
    run.settings = &settings();
    run.tool_block.text = static_cast<char*>(dos::allocate_memory(tool_block_size));
    if (!run.tool_block.text) return fail_malloc();
    run.key_bar.text = static_cast<char*>(dos::allocate_memory(key_bar_size));
    if (!run.key_bar.text) return fail_malloc();
    run.tool_block.text[0] = run.key_bar.text[0] = '\0';
    return exit_done;
}

// Two slots for every forum, then two for every group member.
void list_every_entry(Run& run) {
    const Settings& s = *run.settings;
    for (int i = 0; i < s.forum_count; ++i) add_slot_pair(run, s.forums[i], s.forums[i]->name.c_str());
    for (int g = 0; g < s.group_count; ++g)
        for (int m = 0; m < s.groups[g]->member_count; ++m)
            add_slot_pair(run, &s.groups[g]->members[m], s.groups[g]->members[m].name.c_str());
}

// The start of a menu's writing: the menu stream on the run's menu file, or
// on standard output when the file cannot be created, fully buffered either
// way; the function-key bar text from the @SUBF bindings and the tool block
// text, which the forum sub-menus copy; and the log read buffer.
int open_menu(Run& run) {
    MenuStream& menu = run.menu;
    menu.to_file = create_menu_file(menu.file, run.menu_path);
    menu.buffer = static_cast<char*>(dos::allocate_memory(menu_block_size));
    if (!menu.buffer) {
        if (menu.to_file) discard_menu_file(menu.file);
        menu.to_file = false;
        return fail_malloc();
    }
    menu.out.open(menu.to_file ? menu.file.handle : dos::stdout_handle, menu.buffer, menu_buffer_size);
    build_key_bar(run, run.settings->subf, run.settings->subf_count);
    build_tool_block(run);
    measure_sub_menu_texts(run);
    run.log_buffer = static_cast<char*>(dos::allocate_memory(log_buffer_size));
    if (!run.log_buffer) return fail_malloc();
    return exit_done;
}

// The scan of slot `i`, whose log is open as `log` (null when it could not
// be opened): the scan text read, the forum it tells of scanned, outside
// split mode its sub-menus written, and the entry label left in the slot.
// A forum's message log comes right before its library log, which takes
// the forum's record on from it.
ScanText scan_log(Run& run, int i, const dos::Handle* log) {
    LogSlot& slot = run.slots[i];
    ScannedForum& forum = run.forum;
    const bool message = slot.kind == LogKind::message;
    const bool split = run.split_mode;
    ScanText read{ScanOutcome::scanned, 0, nullptr};
    // A split-mode library log gives its forum's label alone: its text is
    // not read.
    if (message || !split) {
        if (message) {
            forum.entry = slot.entry;
            make_pad_base(forum.pad_base, slot.text.c_str(), run.split_log_style);
        }
        read = read_scan_text(run.log_buffer, slot.kind, log, slot.text.c_str(), forum.pad_base.c_str(), run.work);
        if (read.outcome != ScanOutcome::scanned) return read;
        if (!split && message)
            if (const char* unsearched = search_pad_files(forum.pad_base.c_str(), forum.pads, run.work))
                return {ScanOutcome::unreadable, 0, unsearched};
        scan_forum(run.log_buffer, read.length, slot.kind, *slot.entry, !split, forum.scan);
        if (!split) write_sub_menus(run.menu.out, run, slot.kind, forum);
    }
    // A forum's message log and library log get the same label.
    if (message) make_entry_label(forum.scan, slot.text);
    else slot.text.assign(run.slots[i - 1].text.c_str());
    return read;
}

// Every slot's log, in order.
int scan_logs(Run& run) {
    run.split_log_style = text::find(run.settings->logstyle.c_str(), "SPLIT") != nullptr;
    for (int i = 0; i < run.slots_used; ++i) {
        const LogSlot& slot = run.slots[i];
        dos::Result<dos::Handle> log{0, dos::Error::path_not_found};
        if (!slot.path_cut) log = dos::open_file(slot.text.c_str(), dos::Access::read);
        if (!log.ok()) console::print(dos::stderr_handle, "%s がありません!!        \r", slot.text.c_str());
        dos::note(static_cast<uint8_t>(MenugenNote::forum_log), slot.text.c_str(), log.ok() ? &log.value : nullptr);
        ScanText scanned = scan_log(run, i, log.ok() ? &log.value : nullptr);
        if (log.ok()) (void)dos::close_file(log.value);
        if (scanned.outcome == ScanOutcome::companion_unreadable) return exit_cannot_open;
        if (scanned.outcome == ScanOutcome::unreadable) return cannot_read(scanned.input);
    }
    return exit_done;
}

// NAV, started on the menu file once the run has ended, in the memory the
// run held.
void launch_nav(const Run& run) {
    // Nothing reads the keyword file's records once the menu is written.
    release_settings_records();
    const char* arguments[] = {"NAV", run.menu_path, nullptr};
    dos::start_program_at_exit("NAV", arguments);
}

// Notes which keywords of global log set `n` that its menu needs are
// empty: @GLOGPTNn (the pattern), @GLOGCFGn (the file to write) and
// @GLOGVIEWn (the viewer). An empty @GLOGDIRn is none of them: it lists
// the root folder of the current drive. Nothing is noted when all three
// are set. Kept out of line, so that its buffer does not lie in the frame
// that every run kind shares.
[[gnu::noinline]] void note_unset_global_log_keywords(int n, const GlobalLogSet& set) {
    // Three keywords of at most 10 bytes, each with a blank before it.
    char names[3 * 11 + 1];
    fmt::BufferWriter w(names, sizeof names - 1);
    if (set.pattern.empty()) w.add(" @GLOGPTN%d", n);
    if (set.cfg.empty()) w.add(" @GLOGCFG%d", n);
    if (set.view.empty()) w.add(" @GLOGVIEW%d", n);
    if (w.length() > 0) dos::note(static_cast<uint8_t>(MenugenNote::unset_keywords), names + 1);
}

// Notes the folder settings that a full build or a rebuild hands NAV:
// @TMPDIR, and in split mode @SPLITCFG, the folder of the per-forum menu
// files.
void note_folder_settings(const Settings& s, bool split) {
    dos::note(static_cast<uint8_t>(MenugenNote::tmpdir), s.tmpdir.c_str());
    if (split) dos::note(static_cast<uint8_t>(MenugenNote::splitcfg), s.splitcfg.c_str());
}

// The three run kinds, each from its start to its exit code.

// Full build: the sub-menus of every forum and group member (none in split
// mode), the group menus and the main menu, into @OUTFILE; with /X, NAV
// started on it.
int run_full_build(const Options& options) {
    Run& run = begin_run(options.program_path);
    if (int code = read_settings_and_take_blocks(run, options)) return finish(run, code);
    const Settings& s = *run.settings;
    run.split_mode = text::equal_ignoring_case(s.cfgstyl.c_str(), "SPLIT");
    note_folder_settings(s, run.split_mode);
    run.menu_path = s.outfile.c_str();
    list_every_entry(run);
    console::print(dos::stderr_handle, MENUGEN_NAME " Ver %s\n", MENUGEN_VERSION);
    if (int code = open_menu(run)) return finish(run, code);
    if (int code = scan_logs(run)) return finish(run, code);
    write_group_and_main_menus(run.menu.out, run);
    // A menu cut short is reported instead of the end message, and NAV is
    // not started on it.
    const char* written_to = run.menu.to_file ? run.menu_path : "";
    if (!close_menu_stream(run.menu, true)) return finish(run, cannot_write(written_to));
    console::print(dos::stderr_handle, "\n     -> %s End!!\n", run.menu_path);
    release_blocks(run);
    if (options.launch) launch_nav(run);
    return exit_done;
}

// Single-forum rebuild (/F): the sub-menus of one forum into its per-forum
// menu file. With /G and /L the up-to-date test comes first, before
// anything else, so that a pick of an unchanged forum costs NAV three opens
// and nothing more.
int run_forum_rebuild(const Options& options) {
    Run& run = begin_run(options.program_path);
    UpToDate test{UpToDateOutcome::undecided, {0, 0}};
    if (options.menu_dir) {
        test = up_to_date_test(options.forum, options.menu_dir, options.log_dir, run.work);
        if (test.outcome == UpToDateOutcome::up_to_date) return exit_done;
    }
    if (int code = read_settings_and_take_blocks(run, options)) return finish(run, code);
    note_folder_settings(*run.settings, true);
    set_up_rebuild(run, options.forum);
    if (int code = open_menu(run)) return finish(run, code);
    if (int code = scan_logs(run)) return finish(run, code);
    // Only a file this run has written whole gets the log's stamp, and it
    // has it before it takes the old file's place: a stamp on a file cut
    // short by a full disk would make every later test call it up to date.
    const dos::FileStamp* stamp = test.outcome == UpToDateOutcome::stale ? &test.log_stamp : nullptr;
    const char* written_to = run.menu.to_file ? run.menu_path : "";
    if (!close_menu_stream(run.menu, true, stamp)) return finish(run, cannot_write(written_to));
    release_blocks(run);
    return exit_done;
}

// Global log menu (/GLOGn): the menu of set n and nothing else.
int run_global_log(const Options& options) {
    Run& run = begin_run(options.program_path);
    if (int code = read_settings_and_take_blocks(run, options)) return finish(run, code);
    const int n = static_cast<int>(options.global_log);
    const GlobalLogSet& set = run.settings->glog[n];
    note_unset_global_log_keywords(n, set);
    GlobalLogResult written = write_global_log_menu(set.cfg.c_str(), set.dir.c_str(), set.pattern.c_str(),
                                                    set.view.c_str(), set.foot.c_str(), run.settings->keysep, run.work);
    switch (written.outcome) {
    case GlobalLogOutcome::written: return finish(run, exit_done);
    case GlobalLogOutcome::out_of_memory: return finish(run, fail_malloc());
    case GlobalLogOutcome::cannot_create: return finish(run, exit_no_memory);
    case GlobalLogOutcome::cannot_search: return finish(run, cannot_read(written.input));
    case GlobalLogOutcome::cannot_write: return finish(run, cannot_write(set.cfg.c_str()));
    }
    return finish(run, exit_done);
}

}  // namespace

int run_menugen(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    if (options.forum) return run_forum_rebuild(options);
    if (options.global_log != GlobalLogSwitch::none) return run_global_log(options);
    return run_full_build(options);
}
