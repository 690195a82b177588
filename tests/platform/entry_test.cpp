// Argument 0 as the host entry hands it over: the program's full path, in
// DOS form when it lies in a drive.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "host/host_paths.h"
#include "support.h"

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
        const std::string report = at("argv0.txt");
        const char* const arguments[] = {zero, report.c_str(), nullptr};
        dos::Result<uint8_t> r = dos::spawn_program(name, arguments);
        EXPECT_TRUE(r.ok()) << name;
        EXPECT_EQ(r.value, 7) << name;  // the low eight bits of dos_main's 263
        return file_content("argv0.txt");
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

TEST_F(Entry, OutsideEveryDriveTheHostPath) {
    change_folder(root());
    EXPECT_EQ(seen_by_probe(ARGV0_PROBE, ARGV0_PROBE), dos::host::tidy_host_path(ARGV0_PROBE));
    // A bare name: the program's own file, as /proc/self/exe names it.
    char* real = realpath(ARGV0_PROBE, nullptr);
    ASSERT_NE(real, nullptr);
    const std::string physical = real;
    free(real);
    EXPECT_EQ(seen_by_probe(ARGV0_PROBE, "MENUGEN"), physical);
}

TEST_F(Entry, ProgramPathWithoutRunning) {
    change_folder(at("c/TOOLS"));
    EXPECT_EQ(dos::host::program_path("./MENUGEN.EXE"), "C:\\TOOLS\\MENUGEN.EXE");
    EXPECT_EQ(dos::host::program_path("../TOOLS/./MENUGEN.EXE"), "C:\\TOOLS\\MENUGEN.EXE");
    EXPECT_EQ(dos::host::program_path(at("c/TOOLS/MENUGEN.EXE").c_str()), "C:\\TOOLS\\MENUGEN.EXE");
    EXPECT_FALSE(dos::host::program_path(nullptr).empty());  // the test binary itself
}

}  // namespace
