// The host's memory images: image files with their list of lists' address,
// and the image laid out from the running processes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "launcher/chain.h"
#include "tests/launcher/memory_builder.h"
#include "platform/host/memory/memory_host.h"

namespace {

// Checks how the host obtains the memory that the DOS memory services read: from an image file
// plus the text address of the list of lists, or laid out from the running processes. An address
// is parsed into segment and offset, and loading uses it to check that the first control block's
// word, two bytes below it, lies inside the image. A loaded or built image answers no reads until
// use_memory_image installs it; from then on read_memory_byte, read_memory_word and find_resident
// work on it until forget_memory_image. That installed image is shared by the whole process, so a
// test that installs one has to drop it again.
struct AddressCase {
    const char* text;
    std::optional<uint32_t> expected;  // segment << 16 | offset
};

TEST(HostMemory, ParsesListOfListsAddress) {
    // Each half takes one to four hex digits in either case, and nothing may stand before, after
    // or between them but the one colon. So "80:26" equals "0080:0026", while a fifth digit, a
    // trailing space or an "0x" prefix makes the whole text invalid.
    const AddressCase cases[] = {
        {"0080:0026", 0x00800026},
        {"80:26", 0x00800026},
        {"ffff:FfFf", 0xFFFFFFFF},
        {"0:0", 0x00000000},
        {"", std::nullopt},
        {"0080", std::nullopt},
        {"0080:", std::nullopt},
        {":0026", std::nullopt},
        {"00800:0026", std::nullopt},
        {"0080:00260", std::nullopt},
        {"0080:0026 ", std::nullopt},
        {"0x80:26", std::nullopt},
        {"0080:0026:0", std::nullopt},
        {"G080:0026", std::nullopt},
    };
    for (const AddressCase& c : cases) {
        std::optional<dos::FarPointer> p = dos::host::parse_far_pointer(c.text);
        // Both sides must agree on having a value before either is dereferenced below, so a
        // mismatch ends the test here.
        ASSERT_EQ(p.has_value(), c.expected.has_value()) << c.text;
        if (p) {
            // The segment is widened first: FFFFh shifted left by 16 does not fit a signed int.
            EXPECT_EQ(uint32_t{p->segment} << 16 | p->offset, *c.expected) << c.text;
        }
    }
    EXPECT_FALSE(dos::host::parse_far_pointer(nullptr).has_value());
}

// Gives each test its own folder, named by process id and test name so that test processes running
// side by side do not share files. The installed image is dropped after every test, whether or not
// the test installed one.
class ImageFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tsrgate-image-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        dos::host::forget_memory_image();
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (dir_ / name).string();
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be loaded as soon as the path is returned. An existing file of that
        // name is replaced.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(ImageFile, LoadsImageAndServesReads) {
    // 2000h bytes cover linear 0 to 1FFFh: 01FF:000F is the last byte (1FF0h + Fh) and 0200:0000
    // the first one outside.
    tsrgate_test::MemoryBuilder memory(0x2000);
    memory.program("C:\\KITE\\KITE.OVL");
    memory.last_free();
    std::string path = write("mem.bin", memory.bytes());
    dos::host::LoadedImage loaded = dos::host::load_memory_image(dos::host::memory_image_source, path.c_str(), "0080:0026");
    ASSERT_EQ(loaded.error, dos::Error::none) << loaded.message;
    EXPECT_EQ(loaded.image.bytes.size(), 0x2000u);
    // The image is moved out here, so its size has to be checked before this line.
    dos::host::use_memory_image(std::move(loaded.image));
    // The word just below the list of lists at 0080:0026 holds the segment of the first control
    // block, here 0100h, where the 'M' is read next.
    EXPECT_EQ(dos::read_memory_word(0x0080, 0x0024).value, 0x0100);
    EXPECT_EQ(dos::read_memory_byte(0x0100, 0).value, 'M');
    EXPECT_TRUE(dos::read_memory_byte(0x01FF, 0x000F).ok());
    EXPECT_FALSE(dos::read_memory_byte(0x0200, 0).ok());
    EXPECT_FALSE(dos::read_memory_word(0x01FF, 0x000F).ok());  // its second byte is past the end
    dos::Result<tsrgate::Found> found = tsrgate::find_resident("KITE");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value, tsrgate::Found::yes);
}

struct LoadFailure {
    const char* name;
    int image_bytes;  // -1: no file at all
    const char* address;
    dos::Error expected;
};

TEST_F(ImageFile, ReportsWhatIsWrong) {
    // The word at 0080:0024 occupies linear 0824h and 0825h, so an image needs 0826h bytes; 0825h
    // is one short.
    const LoadFailure cases[] = {
        {"missing_file", -1, "0080:0026", dos::Error::file_not_found},
        {"address_unset", 0x1000, nullptr, dos::Error::bad_environment},
        {"address_malformed", 0x1000, "0080-0026", dos::Error::bad_environment},
        {"image_ends_before_the_word", 0x0825, "0080:0026", dos::Error::bad_format},
        {"empty_image", 0, "0080:0026", dos::Error::bad_format},
    };
    for (const LoadFailure& c : cases) {
        std::string path = (dir_ / c.name).string();
        // With -1 nothing is written, and path keeps naming a file that does not exist.
        if (c.image_bytes >= 0) path = write(c.name, std::vector<uint8_t>(static_cast<size_t>(c.image_bytes), 0));
        dos::host::LoadedImage loaded = dos::host::load_memory_image(dos::host::memory_image_source, path.c_str(), c.address);
        EXPECT_EQ(loaded.error, c.expected) << c.name;
        EXPECT_FALSE(loaded.message.empty()) << c.name;
    }
    // The smallest image that holds the word at 0080:0024.
    std::string path = write("just_enough", std::vector<uint8_t>(0x0826, 0));
    // An image of zeros loads without error: loading asks only that the word fits, not that it
    // leads to a valid chain.
    EXPECT_EQ(dos::host::load_memory_image(dos::host::memory_image_source, path.c_str(), "0080:0026").error, dos::Error::none);
}

// The message names the file's own size, not the megabyte and a bit of it
// that real mode can reach, and the address of the word.
TEST_F(ImageFile, WordOutsideTheImageIsQuotedWithTheFileSize) {
    // The word's offset is the given offset less 2, wrapped within the segment. FFFF:FFFF gives
    // FFFD, linear FFFF0h + FFFDh = 10FFEDh, beyond a 4096-byte file. FFFF:0001 wraps to FFFF,
    // linear 10FFEFh; the file is large enough for that, but the word's second byte has no
    // real-mode address, so the message gives a different reason.
    struct Case {
        size_t bytes;
        const char* address;
        const char* message;  // after "the memory image PATH holds " or with PATH in it
    } cases[] = {
        {0x1000, "FFFF:FFFF",
         "@ holds 4096 bytes, too few for the first control block's word at FFFF:FFFD (linear 10FFEDh)"},
        {0x200000, "FFFF:0001",
         "the first control block's word at FFFF:FFFF (linear 10FFEFh) runs past FFFF:FFFF, the end of real-mode "
         "memory (the memory image @ holds 2097152 bytes)"},
    };
    for (const Case& c : cases) {
        std::string path = write("big", std::vector<uint8_t>(c.bytes, 0));
        dos::host::LoadedImage loaded = dos::host::load_memory_image(dos::host::memory_image_source, path.c_str(), c.address);
        EXPECT_EQ(loaded.error, dos::Error::bad_format);
        std::string expected = c.message;
        // '@' stands for the path, which is known only at run time. At the start of a message it
        // also stands for the words before the path.
        if (expected[0] == '@') expected = "the memory image " + path + expected.substr(1);
        else expected.replace(expected.find('@'), 1, path);
        EXPECT_EQ(loaded.message, expected);
    }
}

// A program whose file was deleted or replaced after it started is shown by
// the path it was started from: Linux's " (deleted)" is not part of it. A
// file whose name really ends so keeps its whole name.
TEST(LiveMemory, DeletedExecutableShownByItsPath) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tsrgate-del-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A destructor removes the folder even when an ASSERT leaves the test early.
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{dir};
    struct Case {
        const char* file;
        bool delete_it;
        std::string shown;
    } cases[] = {
        {"gone", true, (dir / "gone").string()},
        {"kept (deleted)", false, (dir / "kept (deleted)").string()},
    };
    for (const Case& c : cases) {
        std::filesystem::path copy = dir / c.file;
        // A copy of sleep gives a program that keeps running under whatever file name the case
        // needs.
        std::filesystem::copy_file("/bin/sleep", copy);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
        pid_t child = ::fork();
        // _exit ends a child whose exec failed without running the test program's own exit
        // handlers in it.
        if (child == 0) {
            ::execl(copy.c_str(), copy.c_str(), "600", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        // Until the exec has happened this link still names the test program. Waiting for it to
        // name the copy keeps the file from being deleted before it is started. The error_code
        // form returns an empty path on failure instead of throwing, so the loop just tries again.
        std::filesystem::path exe = std::filesystem::path("/proc") / std::to_string(child) / "exe";
        std::error_code ec;
        while (std::filesystem::read_symlink(exe, ec) != copy) ::usleep(1000);
        if (c.delete_it) std::filesystem::remove(copy);

        // The image is built while the child is still alive, since it shows running processes; the
        // child is killed only afterwards.
        dos::host::MemoryImage image = dos::host::build_live_memory_image(static_cast<int>(::getpid()));
        std::string bytes(image.bytes.begin(), image.bytes.end());
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The terminating zero is part of the search, so the path must end exactly there; a longer
        // name that merely begins with it does not match.
        EXPECT_NE(bytes.find(c.shown + '\0'), std::string::npos) << c.file;
        if (c.delete_it) {
            EXPECT_EQ(bytes.find(c.shown + " (deleted)"), std::string::npos) << c.file;
        }
    }
}

// The image of the running processes always holds this process, so its own
// path is found as TSRGATE's is on DOS; the laid-out chain ends with a free
// 'Z' block.
TEST(LiveMemory, OwnProcessIsInTheChain) {
    dos::host::use_memory_image(dos::host::build_live_memory_image(static_cast<int>(::getpid())));
    std::string own = std::filesystem::read_symlink("/proc/self/exe").string();
    // Changes the string in place, up to the terminating zero that std::string keeps after its
    // characters.
    tsrgate::upper_case_ascii(own.data());
    std::string name = own.substr(own.rfind('/') + 1);
    dos::Result<tsrgate::Found> found = tsrgate::find_resident(name.c_str());
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value, tsrgate::Found::yes);
    // A name that is not resident is a successful search with the answer no, not an error.
    found = tsrgate::find_resident("NO SUCH PROGRAM PATH");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value, tsrgate::Found::no);

    // Walk it by hand: every block is 'M' until one 'Z' that ends at A000h.
    dos::Result<uint16_t> first = dos::read_memory_word(0x0080, 0x0024);
    ASSERT_TRUE(first.ok());
    // Wider than a segment, so the sum below cannot wrap past FFFFh and slip under the A000h
    // check.
    uint32_t segment = first.value;
    for (;;) {
        dos::Result<uint8_t> type = dos::read_memory_byte(static_cast<uint16_t>(segment), 0);
        // The size at offset 3 counts paragraphs after the control block, which takes one itself.
        // A block at 0100h of size 10h is therefore followed by one at 0111h.
        dos::Result<uint16_t> size = dos::read_memory_word(static_cast<uint16_t>(segment), 3);
        ASSERT_TRUE(type.ok() && size.ok());
        if (type.value == 'Z') {
            EXPECT_EQ(segment + size.value + 1, 0xA000u);
            break;
        }
        ASSERT_EQ(type.value, 'M');
        segment += size.value + 1;
        // The segment grows by at least one on each pass, so this limit also ends the walk when no
        // 'Z' block turns up.
        ASSERT_LT(segment, 0xA000u);
    }
    // This test has no fixture to drop the installed image for it.
    dos::host::forget_memory_image();
}

}  // namespace
