// Heap blocks made to fail through the in-memory backend's allocation
// faults: every block of a full build in turn ("Fail malloc!!" on standard
// output and exit code 255, nothing left half-written), and the global log
// writer's two blocks (the record table it cannot do without, the output
// block it can).
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/inmemory/inmemory.h"
#include "builder/core/driver.h"
#include "builder/menu/global_log.h"
#include "builder/state/settings.h"

namespace {

namespace w = dos::inmemory;
using w::Fault;
using w::Kind;

void lay_out_full_build() {
    w::reset();
    w::add_file("C:\\TOOLS\\MENUGEN.DAT",
                "@OUTFILE = C:\\MENU\\MAIN.CFG\n@FORUM = A,FABC\n@GROUPE = G,Group\n@MEMBER = B,FXYZ\n"
                "@MEXEC = X,Exit,EXIT\n@GEXEC = Y,Why,Y\n@FEXEC = Z,Zed,Z\n@SUBF = Ed,VZ\n@MAINF = Nil,\n");
    w::add_folder("C:\\MENU");
}

int run_full_build() { return w::run(run_menugen, {"C:\\TOOLS\\MENUGEN.EXE"}); }

TEST(AllocationFaults, EachBlockOfAFullBuildInTurn) {
    lay_out_full_build();
    ASSERT_EQ(run_full_build(), 0);
    release_settings_records();
    EXPECT_EQ(w::blocks_held(), 0u);
    const unsigned total = w::calls(Kind::allocate);
    // Records of the keyword file (forum, group, member, three commands, the
    // command of the @SUBF binding; the empty one of @MAINF takes none), the
    // tool block, the key bar, the menu stream buffer and the log read
    // buffer.
    EXPECT_EQ(total, 11u);

    for (unsigned n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        lay_out_full_build();
        w::inject(Kind::allocate, Fault::fail, n);
        EXPECT_EQ(run_full_build(), 255);
        EXPECT_TRUE(w::fault_struck());
        EXPECT_EQ(w::console_output(dos::stdout_handle), "Fail malloc!!\r\n");
        // The menu file is created before its stream buffer and the log read
        // buffer are taken; it is then left empty.
        if (std::optional<std::string> menu = w::file("C:\\MENU\\MAIN.CFG")) {
            EXPECT_GE(n, total - 1);
            EXPECT_EQ(*menu, "");
        }
        release_settings_records();
        // Only the keyword file's records may stay: they live for the process.
        EXPECT_EQ(w::blocks_held(), 0u);
    }
}

// The global log writer in memory: thirty files in C:\LOGS, so that the
// menu runs to two pages.
class GlobalLogBlocks : public ::testing::Test {
protected:
    GlobalLogBlocks() { lay_out(); }
    ~GlobalLogBlocks() override {
        w::reset();
        reset_settings();
    }

    static void lay_out() {
        w::reset();
        reset_settings();
        for (int i = 0; i < 30; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "C:\\LOGS\\F%03d.LOG", i);
            // 15 June 1995, 10:00:00 plus 2i seconds.
            dos::FileStamp stamp{static_cast<uint16_t>((10 << 11) | i), (15 << 9) | (6 << 5) | 15};
            w::add_file(name, std::string(100, 'x'), stamp);
        }
    }

    static GlobalLogOutcome write(const char* out_path = "C:\\OUT.CFG", const char* folder = "C:\\LOGS") {
        static WorkArea work;
        return write_global_log_menu(out_path, folder, "*.LOG", "PGVW", "footer", settings().keysep, work).outcome;
    }
};

TEST_F(GlobalLogBlocks, TakenOnceAndGivenBack) {
    // The record table first; once the file is made, the output block.
    struct Case {
        const char* out_path;
        const char* folder;
        GlobalLogOutcome outcome;
        unsigned blocks;
    } cases[] = {
        {"C:\\OUT.CFG", "C:\\LOGS", GlobalLogOutcome::written, 2},
        {"C:\\OUT.CFG", "C:\\NOWHERE", GlobalLogOutcome::written, 2},
        {"", "C:\\LOGS", GlobalLogOutcome::cannot_create, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.out_path) + " " + c.folder);
        lay_out();
        EXPECT_EQ(write(c.out_path, c.folder), c.outcome);
        EXPECT_EQ(w::calls(Kind::allocate), c.blocks);
        EXPECT_EQ(w::blocks_held(), 0u);
    }
}

TEST_F(GlobalLogBlocks, WithoutTheOutputBlockTheMenuIsTheSame) {
    // Two pages: the small 512-byte buffer is written out several times.
    ASSERT_EQ(write(), GlobalLogOutcome::written);
    const std::optional<std::string> with_block = w::file("C:\\OUT.CFG");
    ASSERT_TRUE(with_block);
    ASSERT_GT(with_block->size(), 3 * 512u);

    lay_out();
    w::inject(Kind::allocate, Fault::fail, 2);  // the record table, and nothing more
    EXPECT_EQ(write(), GlobalLogOutcome::written);
    EXPECT_TRUE(w::fault_struck());
    EXPECT_EQ(w::calls(Kind::allocate), 2u);
    EXPECT_EQ(w::blocks_held(), 0u);
    EXPECT_EQ(w::file("C:\\OUT.CFG"), with_block);
}

TEST_F(GlobalLogBlocks, NoRecordTableLeavesTheOutputAlone) {
    w::inject(Kind::allocate, Fault::fail, 1);
    EXPECT_EQ(write(), GlobalLogOutcome::out_of_memory);
    EXPECT_FALSE(w::file("C:\\OUT.CFG"));
    EXPECT_EQ(w::calls(Kind::create), 0u);

    lay_out();
    w::add_file("C:\\OUT.CFG", "old menu\r\n");
    w::inject(Kind::allocate, Fault::fail, 1);
    EXPECT_EQ(write(), GlobalLogOutcome::out_of_memory);
    EXPECT_EQ(w::file("C:\\OUT.CFG"), "old menu\r\n");
    EXPECT_EQ(w::blocks_held(), 0u);
}

}  // namespace
