// Fuzz target: TSRGATE's walk of the memory-control-block chain. The input
// is a byte n, then n % 9 bytes of search text, then the memory image from
// linear address 0; the list of lists is at 0000:0002, so the image's
// first word is the first control block's segment. An odd n also gives a
// command, which must run exactly when nothing was found.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/inmemory/inmemory.h"
#include "launcher/tsrgate.h"

int dos_main(int argc, char** argv) { return tsrgate::run(argc, argv); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    namespace w = dos::inmemory;
    size_t search_length = data[0] % 9;
    if (size < 1 + search_length) return 0;
    bool with_command = data[0] & 1;
    std::string search(reinterpret_cast<const char*>(data + 1), search_length);
    if (search.find('\0') != std::string::npos) return 0;  // no argument holds a NUL
    w::reset();
    w::set_memory(std::vector<uint8_t>(data + 1 + search_length, data + size), dos::FarPointer{0x0002, 0x0000});

    std::vector<std::string> argv{"C:\\TSRGATE.EXE", search};
    if (with_command) argv.push_back("KITE");
    int code = w::run(dos_main, argv);
    const std::string& out = w::console_output(dos::stdout_handle);
    // The found message ends in "ロードされています" and a line end; the
    // text-mode console has made every line feed of the search CR LF, so
    // only the end of the message tells.
    static const std::string found_tail = "\x83\x8d\x81\x5b\x83\x68\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\r\n";
    bool found = out.size() >= found_tail.size() && out.compare(out.size() - found_tail.size(), found_tail.size(), found_tail) == 0;
    if (with_command) {
        if (code != 0) abort();
        if (w::started().size() != (found ? 0u : 1u)) abort();
    } else if (code != (found ? 1 : 0)) {
        abort();
    }
    w::reset();
    return 0;
}
