// Every heap block of a run, made to fail in turn: "Fail malloc!!" on
// standard output and exit code 255, with nothing left half-written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/allocator.h"
#include "builder/core/driver.h"
#include "tests/builder/builder_support.h"

namespace {

// Fails the Nth allocation (counted from 1); 0 fails none.
struct FailingAllocator {
    mem::Allocator base{&FailingAllocator::allocate, &FailingAllocator::release};
    int fail_at = 0;
    int made = 0;
    int live = 0;
    static void* allocate(mem::Allocator* self, uint16_t bytes) {
        auto* a = reinterpret_cast<FailingAllocator*>(self);
        if (++a->made == a->fail_at) return nullptr;
        ++a->live;
        return std::malloc(bytes);
    }
    static void release(mem::Allocator* self, void* block) {
        --reinterpret_cast<FailingAllocator*>(self)->live;
        std::free(block);
    }
};

int run_in_process(const std::vector<std::string>& args) {
    std::vector<std::string> text{"C:\\TOOLS\\MENUGEN.EXE"};
    for (const auto& a : args) text.push_back(a);
    std::vector<char*> argv;
    for (auto& t : text) argv.push_back(t.data());
    argv.push_back(nullptr);
    return run_menugen(static_cast<int>(text.size()), argv.data());
}

TEST(MemoryFailure, EachAllocationInTurn) {
    support::Drive d;
    for (const char* n : {"TMP", "TEMP", "LOGDIR", "LOGSTY", "PADDIR", "DLDIR"}) unsetenv(n);
    d.write("TOOLS/MENUGEN.DAT",
            "@OUTFILE = C:\\MENU\\MAIN.CFG\n@FORUM = A,FABC\n@GROUPE = G,Group\n@MEMBER = B,FXYZ\n"
            "@MEXEC = X,Exit,EXIT\n@GEXEC = Y,Why,Y\n@FEXEC = Z,Zed,Z\n@SUBF = Ed,VZ\n@MAINF = Nil,\n");
    d.write("MENU/.keep", "");

    FailingAllocator counting;
    mem::install(&counting.base);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_in_process({}), 0);
    testing::internal::GetCapturedStderr();
    release_settings_records();
    EXPECT_EQ(counting.live, 0);
    const int total = counting.made;
    // Records of the keyword file (forum, group, member, three commands, the
    // command of the @SUBF binding; the empty one of @MAINF takes none), the
    // tool block, the key bar, the menu stream buffer and the log read
    // buffer.
    EXPECT_EQ(total, 11);

    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        std::remove((d.root() + "/MENU/MAIN.CFG").c_str());
        FailingAllocator failing;
        failing.fail_at = n;
        mem::install(&failing.base);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = run_in_process({});
        std::string out = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 255);
        EXPECT_EQ(out, "Fail malloc!!\r\n");
        // The menu file is created before its stream buffer and the log read
        // buffer are taken; it is then left empty.
        if (d.exists("MENU/MAIN.CFG")) {
            EXPECT_GE(n, total - 1);
            EXPECT_EQ(d.read("MENU/MAIN.CFG"), "");
        }
        release_settings_records();
        // Only the keyword file's records may stay: they live for the process.
        EXPECT_EQ(failing.live, 0);
    }
    mem::install(nullptr);
}

}  // namespace
