#include "launcher/tsrgate.h"

#include "launcher/chain.h"
#include "launcher/command.h"
#include "launcher/console.h"
#include "platform/dos.h"
#include "launcher/program.h"

namespace tsrgate {

namespace {

constexpr const char usage[] =
    " " TSRGATE_NAME ".EXE Ver " TSRGATE_VERSION "\n"
    " usage  :TSRGATE.EXE \"string\" \"cmd\" \n"
    " example:TSRGATE.EXE \"KITE.OVL\" \"KITE CRAFT\" \n";

// What follows the search string in the answer. Shift-JIS: this file is
// compiled with the execution character set CP932. The string and these
// are written one after the other, which spares TSRGATE the formatter.
constexpr const char found_message[] = "はロードされています\n";
constexpr const char not_found_message[] = "は見つかりません\n";

constexpr const char too_long_message[] =
    "TSRGATE: the command is longer than 129 characters and was not run\n";

// What went wrong is told on standard error by the memory layer itself,
// which knows the image's name and size; here it only picks the exit code.
int memory_exit_code(dos::Error error) {
    switch (error) {
        case dos::Error::bad_format: return exit_memory_too_short;
        case dos::Error::bad_environment: return exit_memory_address;
        default: return exit_memory_unreadable;
    }
}

// Console output that cannot be written changes nothing about the answer,
// as with a DOS program's printf; the exit code still tells it.
void say(dos::Status written) { static_cast<void>(written); }

}  // namespace

int run(int argc, char** argv) {
    if (argc < 2) {
        say(write_text(dos::stderr_handle, usage));
        return exit_not_found;
    }

    char* search = argv[1];
    upper_case_ascii(search);
    dos::Result<Found> found = find_resident(search);
    if (!found.ok()) return memory_exit_code(found.error);

    bool resident = found.value == Found::yes;
    say(write_text(dos::stdout_handle, search, resident ? found_message : not_found_message));

    if (argc == 2) return resident ? exit_found : exit_not_found;
    if (resident) return exit_not_found;

    CommandLine line;
    if (build_command_line(line, argc - 2, argv + 2) == Fit::too_long) {
        say(write_text(dos::stderr_handle, too_long_message));
        return exit_command_too_long;
    }
    // The command runs once TSRGATE has ended, in almost all of the memory
    // it held. The interpreter's own exit code is not TSRGATE's business,
    // nor is a failure to start one: the answer was given above.
    dos::run_command_line_at_exit(line.text);
    return exit_not_found;
}

}  // namespace tsrgate
