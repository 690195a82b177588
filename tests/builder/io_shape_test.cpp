// The I/O a full build makes through the DOS services: one directory search
// per forum for all its pad files, the companion file opened with no
// existence test before it, one test per @FEXEC test, and one read per log
// and companion file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/host_files.h"
#include "builder/core/driver.h"
#include "builder/state/settings.h"
#include "tests/builder/builder_support.h"

namespace {

TEST(IoShape, SearchesAndTestsPerForum) {
    support::Drive d;
    for (const char* n : {"TMP", "TEMP", "LOGDIR", "LOGSTY", "PADDIR", "DLDIR"}) unsetenv(n);
    const int forums = 5;
    std::string keywords = "@OUTFILE = C:\\MENU\\MAIN.CFG\n@FEXEC = Z,Zed,VIEW (@s~O)\n";
    std::string log = support::sjis("GO F\n＜Ｆ＞    F\n番号\n", true);
    for (int i = 1; i <= 20; ++i) log += "  " + std::to_string(i / 10) + std::to_string(i % 10) + " room\r\n";
    log += support::sjis("＞\n", true);
    for (int i = 0; i < forums; ++i) {
        // Appended rather than "F" + ...: GCC 12 warns falsely (-Wrestrict)
        // about the insert that operator+ makes of a literal and a temporary.
        std::string name = "F";
        name += std::to_string(i);
        keywords += "@FORUM = A," + name + "\n";
        d.write("LOG/" + name + "_", log);
        d.write("LOG/" + name + "#", log);
        d.write("LOG/" + name + "/" + name + "~O", "companion");
        for (const char* suffix : {"_1", "%1", "#1", "~A", "&A", "$A"}) d.write("LOG/" + name + "/" + name + suffix, "");
    }
    d.write("TOOLS/MENUGEN.DAT", keywords);
    d.write("MENU/.keep", "");

    auto& calls = dos::host::service_calls();
    calls = dos::host::ServiceCalls{};
    std::string program = "C:\\TOOLS\\MENUGEN.EXE";
    char* argv[] = {program.data(), nullptr};
    testing::internal::CaptureStderr();
    ASSERT_EQ(run_menugen(1, argv), 0);
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(calls.find_first, unsigned(forums));
    // The @FEXEC test once a forum, which the conference room menu and the
    // RTN menu share; and the menu file's own test before its new file is
    // made beside it, with, as there is no menu file yet, the test for an old
    // one a run cut off left aside.
    EXPECT_EQ(calls.get_file_attributes, unsigned(forums + 2));
    // The keyword file, two logs and a companion file per forum.
    EXPECT_EQ(calls.open_file, unsigned(1 + forums * 3));
    // One read per log and companion file; the keyword file is small enough
    // for one read and the read that finds its end.
    EXPECT_EQ(calls.read_file, unsigned(2 + forums * 3));
    EXPECT_EQ(calls.create_file, 1u);
    release_settings_records();
}

}  // namespace
