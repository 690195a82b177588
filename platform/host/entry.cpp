// The host's main(): --help and --version for a Linux user, the locale for
// the console, argument 0 as DOS gives it (the program's full path, in DOS
// form inside a drive), then the program's own dos_main, and last the hints
// gathered during the run (on a terminal only).
#include <locale.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/host_about.h"
#include "platform/host/host_hints.h"
#include "platform/host/host_paths.h"

int main(int argc, char** argv) {
    int answered = 0;
    if (dos::host::answer_host_option(argc, argv, answered)) return answered;
    setlocale(LC_CTYPE, "");
    std::string program = dos::host::program_path(argc > 0 ? argv[0] : nullptr);
    std::vector<char*> arguments;
    arguments.push_back(program.data());
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    const int count = static_cast<int>(arguments.size()) - 1;
    const int code = dos_main(count, arguments.data()) & 0xFF;
    dos::host::show_hints(dos::host::program_about.name);
    return code;
}
