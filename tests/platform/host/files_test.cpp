// Handles: create, open, read, write, close, and the DOS error codes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/host/host_files.h"
#include "tests/platform/host/platform_support.h"

namespace {

using dos::Access;
using dos::Error;

// Each test starts with a drive C: laid over the folder "c", holding DATA.TXT of ten bytes and
// SUB\Menu.Cfg. The mixed case of Menu.Cfg lets tests reach it by another spelling. The current
// folder is the drive's root, so bare names such as "DATA.TXT" resolve there.
class Files : public platform_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        make_folder("c/SUB");
        make_file("c/SUB/Menu.Cfg", "old content");
        make_file("c/DATA.TXT", "0123456789");
        set_variable("DOSDRIVE_C", at("c"));
        change_folder(at("c"));
    }
};

TEST_F(Files, BytesGoThroughUnchanged) {
    // Bytes that a text mode would alter: a lone LF, a CR LF pair, 0x1A, which DOS text files use
    // as an end mark, and a two-byte Shift-JIS character. The array's closing NUL is left out by
    // the "- 1", which leaves 12 bytes.
    const char bytes[] = "A\nB\r\n\x1A\x81\x40 end";
    dos::Result<dos::Handle> out = dos::create_file("C:\\SUB\\RAW.BIN");
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.value, 5);  // 0-4 are the standard handles
    dos::Result<uint16_t> written = dos::write_file(out.value, bytes, sizeof bytes - 1);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value, sizeof bytes - 1);
    ASSERT_TRUE(dos::close_file(out.value).ok());
    EXPECT_EQ(file_content("c/SUB/RAW.BIN"), std::string(bytes, sizeof bytes - 1));

    // The relative path in lower case must find the file created above as SUB\RAW.BIN.
    dos::Result<dos::Handle> in = dos::open_file("sub\\raw.bin", Access::read);
    ASSERT_TRUE(in.ok());
    char back[64] = {};
    dos::Result<uint16_t> got = dos::read_file(in.value, back, sizeof back);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(std::string(back, got.value), std::string(bytes, sizeof bytes - 1));
    // Reading at the end is a success with count 0, not an error, so callers must look at the
    // count to stop.
    got = dos::read_file(in.value, back, sizeof back);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value, 0);  // end of file
    ASSERT_TRUE(dos::close_file(in.value).ok());
}

TEST_F(Files, CreateReusesANameInAnotherCase) {
    // Both the folder and the file are spelled in another case than on the host. Create must find
    // the existing Menu.Cfg and empty it, so the three bytes "new" replace all eleven of "old
    // content".
    dos::Result<dos::Handle> out = dos::create_file("C:\\sub\\MENU.CFG");
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE(dos::write_file(out.value, "new", 3).ok());
    ASSERT_TRUE(dos::close_file(out.value).ok());
    EXPECT_EQ(file_content("c/SUB/Menu.Cfg"), "new");
    // Tells a reused file from a second one beside it; this needs a host file system that keeps
    // names differing in case apart.
    EXPECT_FALSE(std::filesystem::exists(at("c/SUB/MENU.CFG")));

    out = dos::create_file("C:\\SUB\\New.Txt");
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE(dos::close_file(out.value).ok());
    EXPECT_TRUE(std::filesystem::exists(at("c/SUB/New.Txt")));  // the name as written
}

TEST_F(Files, CreateEmptiesAnExistingFile) {
    // Nothing is written before the close, so the ten bytes can only have been removed by the
    // create itself.
    dos::Result<dos::Handle> out = dos::create_file("data.txt");
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE(dos::close_file(out.value).ok());
    EXPECT_EQ(file_content("c/DATA.TXT"), "");
}

// One call and the error it must give; `create` picks create_file over open_file for the path.
struct OpenCase {
    const char* path;
    bool create;
    Error error;
};

TEST_F(Files, ErrorCodes) {
    // A missing last name is file_not_found, but a missing folder, a drive that is not set up, a
    // file used as a folder and a wildcard are path_not_found. A folder that exists is
    // access_denied, with or without the closing backslash. The empty path counts as a missing
    // file.
    const OpenCase cases[] = {
        {"C:\\NOPE.TXT", false, Error::file_not_found},
        {"C:\\NODIR\\X.TXT", false, Error::path_not_found},
        {"C:\\NODIR\\X.TXT", true, Error::path_not_found},
        {"C:\\SUB", false, Error::access_denied},
        {"C:\\SUB", true, Error::access_denied},
        {"C:\\SUB\\", false, Error::access_denied},
        {"C:\\", false, Error::access_denied},
        {"Q:\\X.TXT", false, Error::path_not_found},
        {"Q:\\X.TXT", true, Error::path_not_found},
        {"C:\\DATA.TXT\\X", false, Error::path_not_found},
        {"*.TXT", false, Error::path_not_found},
        {"A?.TXT", true, Error::path_not_found},
        {"", false, Error::file_not_found},
    };
    for (const OpenCase& c : cases) {
        dos::Result<dos::Handle> r = c.create ? dos::create_file(c.path) : dos::open_file(c.path, Access::read);
        EXPECT_EQ(r.error, c.error) << (c.create ? "create " : "open ") << c.path;
        // Reached only when a call succeeds against expectation; closing the handle keeps that one
        // failure from using up a slot for later tests.
        if (r.ok()) (void)dos::close_file(r.value);
    }
    // A null path gives different codes: open reports the file as missing, create reports the
    // path.
    EXPECT_EQ(dos::open_file(nullptr, Access::read).error, Error::file_not_found);
    EXPECT_EQ(dos::create_file(nullptr).error, Error::path_not_found);
    // 3 lies outside the DOS access modes 0 to 2, so the existing file does not help.
    EXPECT_EQ(dos::open_file("DATA.TXT", static_cast<Access>(3)).error, Error::invalid_access);
}

TEST_F(Files, BadHandles) {
    dos::Result<dos::Handle> in = dos::open_file("DATA.TXT", Access::read);
    ASSERT_TRUE(in.ok());
    ASSERT_TRUE(dos::close_file(in.value).ok());
    // Nothing was opened since the close, so the old number must be refused by all the calls
    // below, not just by a second close.
    EXPECT_EQ(dos::close_file(in.value).error, Error::invalid_handle);
    char byte;
    EXPECT_EQ(dos::read_file(in.value, &byte, 1).error, Error::invalid_handle);
    EXPECT_EQ(dos::write_file(in.value, "x", 1).error, Error::invalid_handle);
    EXPECT_EQ(dos::get_file_stamp(in.value).error, Error::invalid_handle);
    EXPECT_EQ(dos::set_file_stamp(in.value, dos::FileStamp{0, 0x21}).error, Error::invalid_handle);
    // The edges of the handle range: 3 and 4 are standard handles that are refused here, 19 is the
    // last number a file can get but is not open, 20 is the first past the end, and 0xFFFF lies
    // far beyond.
    for (dos::Handle bad : {dos::Handle{3}, dos::Handle{4}, dos::Handle{19}, dos::Handle{20}, dos::Handle{0xFFFF}}) {
        EXPECT_EQ(dos::close_file(bad).error, Error::invalid_handle) << bad;
        EXPECT_EQ(dos::read_file(bad, &byte, 1).error, Error::invalid_handle) << bad;
    }
}

TEST_F(Files, AccessModesAreKept) {
    dos::Result<dos::Handle> in = dos::open_file("DATA.TXT", Access::read);
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(dos::write_file(in.value, "x", 1).error, Error::access_denied);
    ASSERT_TRUE(dos::close_file(in.value).ok());
    dos::Result<dos::Handle> out = dos::open_file("DATA.TXT", Access::write);
    ASSERT_TRUE(out.ok());
    char byte;
    EXPECT_EQ(dos::read_file(out.value, &byte, 1).error, Error::access_denied);
    dos::Result<uint16_t> w = dos::write_file(out.value, "AB", 2);
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(dos::close_file(out.value).ok());
    // The two bytes written replace "01" at the start and the other eight stay.
    EXPECT_EQ(file_content("c/DATA.TXT"), "AB23456789");  // opened, not emptied
}

TEST_F(Files, WriteOfNoBytesCutsTheFileAtThePosition) {
    dos::Result<dos::Handle> f = dos::open_file("DATA.TXT", Access::read_write);
    ASSERT_TRUE(f.ok());
    char four[4];
    // The read moves the position to 4, and that is where the empty write below cuts: "0123456789"
    // becomes "0123". With a count of 0 the null buffer is accepted.
    ASSERT_EQ(dos::read_file(f.value, four, 4).value, 4);
    dos::Result<uint16_t> w = dos::write_file(f.value, nullptr, 0);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.value, 0);
    ASSERT_TRUE(dos::close_file(f.value).ok());
    EXPECT_EQ(file_content("c/DATA.TXT"), "0123");
}

TEST_F(Files, TwentyHandlesAtMost) {
    std::vector<dos::Handle> open;
    for (;;) {
        dos::Result<dos::Handle> r = dos::open_file("DATA.TXT", Access::read);
        if (!r.ok()) {
            EXPECT_EQ(r.error, Error::too_many_open_files);
            break;
        }
        open.push_back(r.value);
        // Ends the loop if the limit is never enforced.
        ASSERT_LT(open.size(), 100u);
    }
    // Twenty handles less the five standard ones, 0 to 4, leave 15 for files.
    EXPECT_EQ(open.size(), 15u);  // handles 5 to 19
    for (dos::Handle h : open) EXPECT_TRUE(dos::close_file(h).ok());
    dos::Result<dos::Handle> again = dos::open_file("DATA.TXT", Access::read);
    ASSERT_TRUE(again.ok());
    // With all of them closed, numbering starts again at the lowest free handle.
    EXPECT_EQ(again.value, 5);
    EXPECT_TRUE(dos::close_file(again.value).ok());
}

TEST_F(Files, RedirectedStandardOutputGetsExactBytes) {
    const std::string captured = at("stdout.bin");
    int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    // Text still buffered in stdio must go out before handle 1 is switched, or it would end up in
    // the captured file.
    fflush(stdout);
    int saved = dup(1);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(file, 1), 1);
    const char sjis[] = "\x93\xFA\x96\x7B\r\n";  // "日本" CR LF
    dos::Result<uint16_t> w = dos::write_file(dos::stdout_handle, sjis, 6);
    // Handle 1 is put back before the checks, so that their messages reach the real output and a
    // failed ASSERT, which returns at once, cannot leave it redirected.
    dup2(saved, 1);
    ::close(saved);
    ::close(file);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.value, 6);
    // Conversion to UTF-8 is for terminals only: converted, the two characters would take three
    // bytes each and the file would hold 8 bytes instead of 6.
    EXPECT_EQ(file_content("stdout.bin"), std::string(sjis, 6));
}

// `attributes` is compared only where `error` is none; the failing rows hold 0 as a filler.
struct AttributeCase {
    const char* path;
    uint16_t attributes;
    Error error;
};

TEST_F(Files, AttributesAreTheExistenceTest) {
    // Makes the relative rows meaningful: "menu.cfg" is found in SUB, and "..\SUB\.." goes up to
    // the root, down into SUB and up again, ending at the root.
    change_folder(at("c/SUB"));
    // 0x20 is the DOS archive bit, given for files, and 0x10 the directory bit, given for folders
    // and the root. Unlike opening, a missing folder or a wildcard is file_not_found here; only
    // the drive that is not set up gives path_not_found.
    const AttributeCase cases[] = {
        {"C:\\DATA.TXT", 0x20, Error::none},
        {"c:\\data.txt", 0x20, Error::none},
        {"menu.cfg", 0x20, Error::none},
        {"C:\\SUB", 0x10, Error::none},
        {"C:\\SUB\\", 0x10, Error::none},
        {"C:\\", 0x10, Error::none},
        {"\\", 0x10, Error::none},
        {"C:", 0x10, Error::none},
        {".", 0x10, Error::none},
        {"..\\SUB\\..", 0x10, Error::none},
        {"C:\\NOPE.TXT", 0, Error::file_not_found},
        {"C:\\NODIR\\X.TXT", 0, Error::file_not_found},
        {"C:\\*.TXT", 0, Error::file_not_found},
        {"C:\\DATA.TX?", 0, Error::file_not_found},
        {"", 0, Error::file_not_found},
        {"Q:\\DATA.TXT", 0, Error::path_not_found},
    };
    for (const AttributeCase& c : cases) {
        dos::Result<uint16_t> r = dos::get_file_attributes(c.path);
        EXPECT_EQ(r.error, c.error) << c.path;
        if (c.error == Error::none) {
            EXPECT_EQ(r.value, c.attributes) << c.path;
        }
    }
    EXPECT_EQ(dos::get_file_attributes(nullptr).error, Error::file_not_found);
}

}  // namespace

namespace {

// A device's name never reaches a host file of that name, and a device's
// handle never changes a host file: a stamp set on NUL leaves /dev/null as
// it is, CON writes to the process's standard output, and a printer with
// nothing behind it fails its writes as not ready.
TEST_F(Files, DevicesStandInForHostFilesOfTheirName) {
    // Real host files under device names, with known content, so that a call which slips through
    // to the host would change or delete something the test can see.
    make_file("c/SUB/NUL", "a host file named NUL");
    make_file("c/SUB/lpt1.txt", "a host file named LPT1.TXT");
    struct stat null_before;
    ASSERT_EQ(stat("/dev/null", &null_before), 0);

    dos::Result<dos::Handle> nul = dos::create_file("C:\\SUB\\NUL");
    ASSERT_TRUE(nul.ok());
    EXPECT_EQ(dos::write_file(nul.value, "menu", 4).value, 4);
    // The stamp is accepted, yet reading it back gives zero for both words: a device keeps none.
    EXPECT_TRUE(dos::set_file_stamp(nul.value, dos::FileStamp{0x645C, 0x1CA6}).ok());
    dos::Result<dos::FileStamp> words = dos::get_file_stamp(nul.value);
    EXPECT_EQ(words.value.time, 0);
    EXPECT_EQ(words.value.date, 0);
    ASSERT_TRUE(dos::close_file(nul.value).ok());
    EXPECT_EQ(file_content("c/SUB/NUL"), "a host file named NUL");
    struct stat null_after;
    ASSERT_EQ(stat("/dev/null", &null_after), 0);
    EXPECT_EQ(null_after.st_mtim.tv_sec, null_before.st_mtim.tv_sec);

    // A device is recognised in any folder, in lower case and with an extension. Opening the
    // printer succeeds; the error comes only with the write.
    dos::Result<dos::Handle> printer = dos::open_file("c:\\sub\\LPT1.TXT", Access::write);
    ASSERT_TRUE(printer.ok());
    dos::Result<uint16_t> printed = dos::write_file(printer.value, "x", 1);
    EXPECT_EQ(printed.error, Error::not_ready);
    ASSERT_TRUE(dos::close_file(printer.value).ok());
    EXPECT_EQ(file_content("c/SUB/lpt1.txt"), "a host file named LPT1.TXT");
    // Deleting by a device's name reports a missing file although the host has one, which must
    // survive.
    EXPECT_EQ(dos::delete_file("C:\\SUB\\NUL").error, Error::file_not_found);
    EXPECT_EQ(file_content("c/SUB/NUL"), "a host file named NUL");

    // The capture must begin before the write, since console output goes straight to the process's
    // standard output.
    testing::internal::CaptureStdout();
    dos::Result<dos::Handle> console = dos::create_file("C:\\CON.CFG");
    ASSERT_TRUE(console.ok());
    EXPECT_EQ(dos::write_file(console.value, "on the console", 14).value, 14);
    ASSERT_TRUE(dos::close_file(console.value).ok());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "on the console");
    // CON.CFG names the console despite its extension, so the create must leave no file in the
    // drive folder.
    EXPECT_FALSE(std::filesystem::exists(at("c/CON.CFG")));
}

}  // namespace
