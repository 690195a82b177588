// The host's main(): the locale for the console, argument 0 as DOS gives
// it (the program's full path, in DOS form inside a drive), then the
// program's own dos_main.
#include <locale.h>

#include <string>
#include <vector>

#include "dos.h"
#include "host/host_paths.h"

int main(int argc, char** argv) {
    setlocale(LC_CTYPE, "");
    std::string program = dos::host::program_path(argc > 0 ? argv[0] : nullptr);
    std::vector<char*> arguments;
    arguments.push_back(program.data());
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    const int count = static_cast<int>(arguments.size()) - 1;
    return dos_main(count, arguments.data()) & 0xFF;
}
