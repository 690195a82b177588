// Fuzz target: the keyword file reader and the settings store. The input
// is MENUGEN.DAT; the reader fills the store, which must come out within
// its capacities whatever the file holds.
#include <stddef.h>
#include <stdint.h>

#include "fuzz/menugen_harness.h"
#include "builder/core/keyword_file.h"
#include "builder/state/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using menugen_fuzz::check;
    menugen_fuzz::lay_out_drive();
    dos::inmemory::add_file("C:\\TOOLS\\MENUGEN.DAT", std::string(reinterpret_cast<const char*>(data), size));
    reset_settings();
    static WorkArea work;
    KeywordFileOutcome outcome = read_keyword_file("C:\\TOOLS\\MENUGEN.EXE", nullptr, work);
    check(outcome != KeywordFileOutcome::cannot_open);
    const Settings& s = settings();
    check(s.keysep == ' ' || s.keysep == '|' || s.keysep == '/');
    check(s.forum_count >= 0 && s.forum_count <= forum_capacity);
    check(s.group_count >= 0 && s.group_count <= group_capacity);
    check(s.mexec_count <= mexec_capacity && s.gexec_count <= gexec_capacity && s.fexec_count <= fexec_capacity);
    check(s.mainf_count <= binding_capacity && s.subf_count <= binding_capacity);
    check(s.entry_count <= entry_capacity);
    for (int g = 0; g < s.group_count; ++g) check(s.groups[g]->member_count <= group_member_capacity);
    check(s.splitcfg.last() == '\\');
    release_settings_records();
    check(dos::inmemory::blocks_held() == 0);
    dos::inmemory::reset();
    return 0;
}
