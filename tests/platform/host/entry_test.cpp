// Argument 0 as the host entry hands it over: the program's full path, in
// DOS form when it lies in a drive; outside every drive its name alone.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host/host_paths.h"
#include "platform/host/host_process.h"
#include "tests/platform/host/platform_support.h"

namespace {

class Entry : public platform_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        make_folder("c/TOOLS");
        ASSERT_EQ(symlink(ARGV0_PROBE, at("c/TOOLS/MENUGEN.EXE").c_str()), 0);
        set_variable("DOSDRIVE_C", at("c"));
    }

    // Runs the probe by `name` with argument 0 `zero` and gives back what
    // it saw as argument 0.
    std::string seen_by_probe(const char* name, const char* zero) {
        std::remove(at("c/ARGV0.TXT").c_str());
        const char* const arguments[] = {zero, "C:\\ARGV0.TXT", nullptr};
        dos::Result<uint8_t> r = dos::host::spawn_program(name, arguments);
        EXPECT_TRUE(r.ok()) << name;
        EXPECT_EQ(r.value, 7) << name;  // the low eight bits of dos_main's 263
        return file_content("c/ARGV0.TXT");
    }
};

TEST_F(Entry, ThroughALinkInsideADriveFolder) {
    change_folder(root());
    const std::string link = at("c/TOOLS/MENUGEN.EXE");
    EXPECT_EQ(seen_by_probe(link.c_str(), link.c_str()), "C:\\TOOLS\\MENUGEN.EXE");
    change_folder(at("c"));
    EXPECT_EQ(seen_by_probe("TOOLS\\MENUGEN.EXE", "TOOLS/MENUGEN.EXE"), "C:\\TOOLS\\MENUGEN.EXE");
    change_folder(at("c/TOOLS"));
    EXPECT_EQ(seen_by_probe("MENUGEN.EXE", "./MENUGEN.EXE"), "C:\\TOOLS\\MENUGEN.EXE");
}

TEST_F(Entry, OutsideEveryDriveTheNameAlone) {
    change_folder(root());
    const std::string name = std::string(ARGV0_PROBE).substr(std::string(ARGV0_PROBE).rfind('/') + 1);
    EXPECT_EQ(seen_by_probe(ARGV0_PROBE, ARGV0_PROBE), name);
    // A bare name, as a program found along PATH is started: that name.
    EXPECT_EQ(seen_by_probe(ARGV0_PROBE, "MENUGEN"), "MENUGEN");
    // A link outside every drive keeps its own name.
    make_folder("bin");
    ASSERT_EQ(symlink(ARGV0_PROBE, at("bin/navgen").c_str()), 0);
    EXPECT_EQ(seen_by_probe(at("bin/navgen").c_str(), at("bin/navgen").c_str()), "navgen");
    change_folder(at("bin"));
    EXPECT_EQ(seen_by_probe(at("bin/navgen").c_str(), "./navgen"), "navgen");
}

TEST_F(Entry, ProgramPathWithoutRunning) {
    change_folder(at("c/TOOLS"));
    EXPECT_EQ(dos::host::program_path("./MENUGEN.EXE"), "C:\\TOOLS\\MENUGEN.EXE");
    EXPECT_EQ(dos::host::program_path("../TOOLS/./MENUGEN.EXE"), "C:\\TOOLS\\MENUGEN.EXE");
    EXPECT_EQ(dos::host::program_path(at("c/TOOLS/MENUGEN.EXE").c_str()), "C:\\TOOLS\\MENUGEN.EXE");
    EXPECT_FALSE(dos::host::program_path(nullptr).empty());  // the test binary itself
    EXPECT_EQ(dos::host::program_path("/usr/bin/menugen"), "menugen");
    EXPECT_EQ(dos::host::program_path("../../../x/menugen.bin"), "menugen.bin");
}

}  // namespace
