// Fuzz target: the global log menu writer. The input is a flag byte and
// then the directory listing, 20 bytes a file: the name (12 bytes, NUL
// padded), the date word, the time word and the size, low bytes first.
//
// Flag bits: 1 a directory text that already ends with a backslash, 2 an
// empty directory, 4 the key separator ' ' instead of '|', 8 a long
// pattern.
#include <stddef.h>
#include <stdint.h>

#include "fuzz/menugen_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    namespace w = dos::inmemory;
    uint8_t flags = data[0];
    menugen_fuzz::lay_out_drive();
    std::string keywords = "@GLOGCFG0 = C:\\NAV\\GLOG0.CFG\n@GLOGVIEW0 = PEEK\n@GLOGFOOT0 = footer\n";
    keywords += (flags & 2) ? "@GLOGDIR0 =\n" : (flags & 1) ? "@GLOGDIR0 = C:\\LOGS\\\n" : "@GLOGDIR0 = C:\\LOGS\n";
    keywords += (flags & 8) ? "@GLOGPTN0 = ????????.???????\n" : "@GLOGPTN0 = *.LOG\n";
    keywords += (flags & 4) ? "@KEYSEP = \n" : "@KEYSEP = |\n";
    w::add_file("C:\\TOOLS\\MENUGEN.DAT", keywords);

    std::vector<dos::FindData> listing;
    for (size_t at = 1; at + 20 <= size; at += 20) {
        const uint8_t* r = data + at;
        dos::FindData d{};
        d.attribute = dos::attr_archive;
        for (int i = 0; i < 12; ++i) d.name[i] = static_cast<char>(r[i]);
        d.date = static_cast<uint16_t>(r[12] | r[13] << 8);
        d.time = static_cast<uint16_t>(r[14] | r[15] << 8);
        d.size = static_cast<uint32_t>(r[16]) | static_cast<uint32_t>(r[17]) << 8 |
                 static_cast<uint32_t>(r[18]) << 16 | static_cast<uint32_t>(r[19]) << 24;
        listing.push_back(d);
    }
    w::set_listing(listing);
    menugen_fuzz::run_and_check({"/GLOG0"}, {"C:\\NAV\\GLOG0.CFG"});
    return 0;
}
