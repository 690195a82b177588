// Fuzz target: the forum log scanner and the forum sub-menu writer. The
// input is a flag byte and then up to four parts split at a line "%%%%":
// the message log, the library log, the companion file and the pad files
// (one name a line) of forum FABC.
//
// Flag bits: 1 the split log style (pad files in C:\LOG\FABC\), 2 @RTNOPT,
// 4 @PACK, 8 split mode, 16 a title and comment of its own, 32 the
// single-forum rebuild (/FFABC) instead of a full build, 64 an @FEXEC entry.
#include <stddef.h>
#include <stdint.h>

#include "fuzz/menugen_harness.h"

namespace {

std::vector<std::string> split_parts(const std::string& input) {
    static const std::string separator = "\n%%%%\n";
    std::vector<std::string> parts;
    size_t at = 0;
    while (parts.size() < 3) {
        size_t next = input.find(separator, at);
        if (next == std::string::npos) break;
        parts.push_back(input.substr(at, next - at));
        at = next + separator.size();
    }
    parts.push_back(input.substr(at));
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    namespace w = dos::inmemory;
    uint8_t flags = data[0];
    std::vector<std::string> parts = split_parts(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    menugen_fuzz::lay_out_drive();
    bool split_style = flags & 1;
    std::string keywords = "@OUTFILE = C:\\NAV\\MENU.CFG\n@LOGDIR = C:\\LOG\n@SPLITCFG = C:\\TMP\\\n";
    keywords += split_style ? "@LOGSTYLE = SPLIT\n" : "@LOGSTYLE = FLAT\n";
    if (flags & 2) keywords += "@RTNOPT = PGVW\n";
    if (flags & 4) keywords += "@PACK = ON\n";
    if (flags & 8) keywords += "@CFGSTYL = SPLIT\n";
    keywords += (flags & 16) ? "@FORUM = A,FABC,Title,Comment\n" : "@FORUM = A,FABC\n";
    if (flags & 64) keywords += "@FEXEC = O,Notice,@q (@s~O)\n";
    w::add_file("C:\\TOOLS\\MENUGEN.DAT", keywords);

    const std::string pad_folder = split_style ? "C:\\LOG\\FABC\\" : "C:\\LOG\\";
    w::add_folder(pad_folder);
    w::add_file("C:\\LOG\\FABC_", parts[0]);
    if (parts.size() > 1) w::add_file("C:\\LOG\\FABC#", parts[1]);
    if (parts.size() > 2) w::add_file(pad_folder + "FABC~O", parts[2]);
    if (parts.size() > 3) {
        const std::string& names = parts[3];
        for (size_t at = 0; at < names.size();) {
            size_t end = names.find('\n', at);
            if (end == std::string::npos) end = names.size();
            std::string name = names.substr(at, end - at);
            if (!name.empty() && name.find('\\') == std::string::npos) w::add_file(pad_folder + name, "pad");
            at = end + 1;
        }
    }

    std::vector<std::string> arguments;
    if (flags & 32) arguments.push_back("/FFABC");
    menugen_fuzz::run_and_check(arguments, {"C:\\NAV\\MENU.CFG", "C:\\TMP\\FABC.CFG"});
    return 0;
}
