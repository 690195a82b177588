/*
 * Turns the arguments into one Options record whose texts point into argv rather than being
 * copied, so argv must outlive it.
 */
#include "builder/core/options.h"

#include "common/text.h"

namespace {

bool is_switch(const char* arg) { return arg && (arg[0] == '/' || arg[0] == '-'); }

bool is_switch_letter(const char* arg, char upper) {
    // arg[1] is read only once arg[0] is known not to be the ending NUL; for 'D', 'D' - 'A' + 'a'
    // gives 'd'.
    return is_switch(arg) && (arg[1] == upper || arg[1] == upper - 'A' + 'a');
}

GlobalLogSwitch global_log_switch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!is_switch(argv[i])) continue;
        const char* name = argv[i] + 1;
        if (text::equal_ignoring_case(name, "GLOG0")) return GlobalLogSwitch::set0;
        if (text::equal_ignoring_case(name, "GLOG1")) return GlobalLogSwitch::set1;
        if (text::equal_ignoring_case(name, "GLOG2")) return GlobalLogSwitch::set2;
    }
    return GlobalLogSwitch::none;
}

}  // namespace

Options parse_options(int argc, char** argv) {
    Options options{};
    options.program_path = argc > 0 && argv[0] ? argv[0] : "";
    const char* first = argc > 1 ? argv[1] : nullptr;
    // Skips the switch character and letter: /DMY gives "MY", and /D alone an empty name, not
    // null.
    if (is_switch_letter(first, 'D')) options.keyword_file = first + 2;
    if (is_switch_letter(first, 'F')) options.forum = first + 2;
    if (argc == 4 && options.forum && is_switch_letter(argv[2], 'G') && is_switch_letter(argv[3], 'L')) {
        options.menu_dir = argv[2] + 2;
        options.log_dir = argv[3] + 2;
    }
    // Looked for even beside /F, but run_menugen tests the forum first, so the rebuild wins.
    options.global_log = global_log_switch(argc, argv);
    options.launch = argc == 2 && is_switch_letter(first, 'X');
    return options;
}
