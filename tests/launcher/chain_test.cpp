// The chain walk on small memory images: which programs it finds and where
// it stops.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "launcher/chain.h"
#include "tests/launcher/memory_builder.h"

namespace {

using tsrgate::Found;
using tsrgate_test::MemoryBuilder;

// A program outside the chain, at a fixed place: blocks in the chain can
// name it as their owner, so its path decides them without its own block
// being walked.
constexpr uint16_t stray_psp = 0x3000;
void stray_program(MemoryBuilder& m, const std::string& path) {
    std::string env = MemoryBuilder::environment_data({"A=1"}, &path);
    m.mcb(0x2F00, 'M', stray_psp, 0x20);
    m.raw(0x2F01, 0, env);
    m.psp(stray_psp, 0x2F01);
}

// 80 characters: "C:\", 57 'A', '\' at 60, then "BBBBBBBBBBBBBBB.EXE".
const std::string long_path = "C:\\" + std::string(57, 'A') + "\\BBBBBBBBBBBBBBB.EXE";

struct ChainCase {
    const char* name;
    std::function<void(MemoryBuilder&)> lay_out;
    std::string search;  // as typed: upper-cased by the test as TSRGATE does
    Found expected;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

void dos_and_kite(MemoryBuilder& m) {
    m.block('M', 0x0008, std::string(16, '\0'));  // DOS's own block
    m.program("C:\\DOS\\MOUSE.COM");
    m.program("C:\\KITE\\KITE.OVL");
    m.program("C:\\TOOLS\\TSRGATE.EXE");
    m.last_free();
}

// The word after the strings is 2, not 1: no program path follows.
void program_without_count_word(MemoryBuilder& m) {
    std::string path = "C:\\KITE\\KITE.EXE";
    m.program_with_environment(MemoryBuilder::environment_data({"A=1"}, &path, 2));
    m.last_free();
}

// The chain a program run from the DOSBox shell sees: DOS, a free hole, a
// block of DOSBox's own (owner 0040h), the program's environment and the
// program. Loaded with all memory, the program's block is the last, 'Z';
// once it has given back what it does not use, it is 'M' and free memory
// forms the last block.
void dosbox_chain(MemoryBuilder& m, bool shrunk) {
    m.word(0x0080, 0x0024, 0x016F);
    m.set_next(0x016F);
    m.block('M', 0x0008, "", 0x0001);
    m.block('M', 0x0000, "", 0x0004);
    m.block('M', 0x0040, "", 0x0010);
    std::string path = "C:\\MEM.COM";
    m.block('M', 0x0192, MemoryBuilder::environment_data({"COMSPEC=Z:\\COMMAND.COM", "PATH=Z:\\"}, &path), 0x0009);
    m.block(shrunk ? 'M' : 'Z', 0x0192, "", shrunk ? 0x0010 : 0x3E6D);
    m.psp(0x0192, 0x0188);
    if (shrunk) m.last_free();
}

const ChainCase chain_cases[] = {
    {"dosbox_chain_program_owning_all_memory_is_last",
     [](MemoryBuilder& m) { dosbox_chain(m, false); }, "MEM.COM", Found::no},
    {"dosbox_chain_program_after_giving_memory_back",
     [](MemoryBuilder& m) { dosbox_chain(m, true); }, "MEM.COM", Found::yes},
    {"found_by_part_of_its_path", dos_and_kite, "KITE.OVL", Found::yes},
    {"found_by_its_folder", dos_and_kite, "\\KITE\\", Found::yes},
    {"found_by_the_whole_path", dos_and_kite, "C:\\KITE\\KITE.OVL", Found::yes},
    {"not_found_when_no_path_has_it", dos_and_kite, "FD.EXE", Found::no},
    {"search_string_folded_to_capitals", dos_and_kite, "kite.ovl", Found::yes},
    {"path_folded_to_capitals",
     [](MemoryBuilder& m) {
         m.program("c:\\kite\\kite.ovl");
         m.last_free();
     },
     "KITE.OVL", Found::yes},
    // ASCII-only folding, byte by byte: the 61h that follows a lead byte is
    // folded in the path and in the search string alike.
    {"second_byte_of_double_byte_folded_alike",
     [](MemoryBuilder& m) {
         m.program("C:\\\x83\x61\\X.EXE");
         m.last_free();
     },
     "\x83\x41\\X", Found::yes},
    {"bytes_above_7Fh_not_folded",
     [](MemoryBuilder& m) {
         m.program("C:\\\x82\xA0.EXE");
         m.last_free();
     },
     "\x82\x80", Found::no},
    {"own_program_in_chain_is_found", dos_and_kite, "tsrgate", Found::yes},
    {"last_block_Z_never_examined",
     [](MemoryBuilder& m) {
         m.program("C:\\DOS\\MOUSE.COM");
         m.program("C:\\KITE\\KITE.OVL", 'Z');
     },
     "KITE", Found::no},
    {"environment_copy_passed_over",
     [](MemoryBuilder& m) {
         stray_program(m, "C:\\KITE\\KITE.EXE");
         m.block('M', stray_psp, MemoryBuilder::environment_data({"PATH=C:\\KITE", "X=1"}, nullptr));
         m.last_free();
     },
     "KITE", Found::no},
    {"data_block_judged_by_owner_path",
     [](MemoryBuilder& m) {
         stray_program(m, "C:\\KITE\\KITE.EXE");
         m.block('M', stray_psp, std::string("\x01\x02\x03", 3));
         m.last_free();
     },
     "KITE", Found::yes},
    {"string_with_two_equals_is_no_environment",
     [](MemoryBuilder& m) {
         stray_program(m, "C:\\KITE\\KITE.EXE");
         m.block('M', stray_psp, std::string("A=B=C\0\0", 7));
         m.last_free();
     },
     "KITE", Found::yes},
    {"path_longer_than_66_compared_by_its_first_66", [](MemoryBuilder& m) {
         m.program(long_path);
         m.last_free();
     },
     long_path.substr(50, 16), Found::yes},
    {"text_across_the_66th_character_not_found", [](MemoryBuilder& m) {
         m.program(long_path);
         m.last_free();
     },
     long_path.substr(60, 7), Found::no},
    {"text_after_the_66th_character_not_found", [](MemoryBuilder& m) {
         m.program(long_path);
         m.last_free();
     },
     "BBBB.EXE", Found::no},
    {"empty_search_matches_first_block_examined", dos_and_kite, "", Found::yes},
    {"empty_search_on_a_chain_of_only_Z", [](MemoryBuilder& m) { m.last_free(); }, "", Found::no},
    {"no_count_word_matches_no_search_text", program_without_count_word, "KITE", Found::no},
    {"no_count_word_matches_empty_search", program_without_count_word, "", Found::yes},
    // A free block is judged by the word at 0000:002C, in the interrupt
    // vector table, taken as an environment segment.
    {"owner_0_reads_interrupt_vector_table",
     [](MemoryBuilder& m) {
         std::string path = "C:\\IVT\\HOOK.COM";
         m.mcb(0x2F00, 'M', 0x1234, 0x10);
         m.raw(0x2F01, 0, MemoryBuilder::environment_data({"A=1"}, &path));
         m.word(0x0000, 0x002C, 0x2F01);
         m.block('M', 0x0000, std::string("\x01", 1));
         m.last_free();
     },
     "HOOK", Found::yes},
    {"owner_0_with_empty_vector_not_found",
     [](MemoryBuilder& m) {
         m.block('M', 0x0000, std::string("\x01", 1));
         m.last_free();
     },
     "", Found::no},
    {"environment_owner_0_does_not_match",
     [](MemoryBuilder& m) {
         std::string path = "C:\\KITE\\KITE.EXE";
         m.mcb(0x2F00, 'M', 0x0000, 0x10);
         m.raw(0x2F01, 0, MemoryBuilder::environment_data({"A=1"}, &path));
         m.psp(stray_psp, 0x2F01);
         m.block('M', stray_psp, std::string("\x01", 1));
         m.last_free();
     },
     "KITE", Found::no},
    {"environment_with_damaged_control_block_does_not_match",
     [](MemoryBuilder& m) {
         std::string path = "C:\\KITE\\KITE.EXE";
         m.mcb(0x2F00, 'X', stray_psp, 0x10);
         m.raw(0x2F01, 0, MemoryBuilder::environment_data({"A=1"}, &path));
         m.psp(stray_psp, 0x2F01);
         m.block('M', stray_psp, std::string("\x01", 1));
         m.program("C:\\OTHER.EXE");
         m.last_free();
     },
     "KITE", Found::no},
    // The end-of-strings search stops at the environment block's size; the
    // count word is then looked for where it stopped.
    {"strings_search_bounded_by_environment_size",
     [](MemoryBuilder& m) {
         // 16 bytes with no two NULs in a row, then a word 1 and a path
         // just past the block.
         m.mcb(0x2F00, 'M', stray_psp, 0x01);
         m.raw(0x2F01, 0, std::string("A=1\0B=2\0C=3\0D=4\0", 16));
         m.raw(0x2F02, 0, std::string("\x01\x00" "C:\\PAST.EXE\0", 14));
         m.psp(stray_psp, 0x2F01);
         m.block('M', stray_psp, std::string("\x01", 1));
         m.last_free();
     },
     "PAST", Found::yes},
    {"damaged_chain_ends_as_not_found",
     [](MemoryBuilder& m) {
         m.program("C:\\DOS\\MOUSE.COM");
         m.block('X', 0x0008, std::string(16, '\0'));
         m.program("C:\\KITE\\KITE.OVL");
         m.last_free();
     },
     "KITE", Found::no},
    {"chain_pointing_outside_memory_ends",
     [](MemoryBuilder& m) {
         m.program("C:\\DOS\\MOUSE.COM");
         m.block('M', 0x0008, std::string(16, '\0'), 0x8000);  // next at 0x80xx, past 256 KB
     },
     "KITE", Found::no},
    {"block_running_past_memory_ends",
     [](MemoryBuilder& m) {
         m.program("C:\\DOS\\MOUSE.COM");
         m.block('M', 0x0008, std::string("\x01", 1), 0x8000);  // data read beyond 256 KB
     },
     "KITE", Found::no},
    {"first_block_outside_memory",
     [](MemoryBuilder& m) { m.word(0x0080, 0x0024, 0xF000); },
     "", Found::no},
};

class ChainTable : public ::testing::TestWithParam<ChainCase> {
protected:
    void TearDown() override { dos::host::forget_memory_image(); }
};

TEST_P(ChainTable, Search) {
    const ChainCase& c = GetParam();
    MemoryBuilder memory;
    c.lay_out(memory);
    dos::host::use_memory_image(memory.image());
    std::string search = c.search;
    tsrgate::upper_case_ascii(search.data());
    dos::Result<Found> found = tsrgate::find_resident(search.c_str());
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Chain, ChainTable, ::testing::ValuesIn(chain_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A chain whose sizes, taken in 16 bits, would lead back to its start: the
// block at 0100h reaches to the top of memory, and the one at 0000h (where
// 16-bit arithmetic would land) leads to 0100h again.
TEST(Chain, WrappingChainEnds) {
    MemoryBuilder memory(0x10FFF0);
    memory.mcb(0x0100, 'M', 0x0008, 0xFEFF);
    memory.mcb(0x0000, 'M', 0x0008, 0x00FF);
    dos::host::use_memory_image(memory.image());
    EXPECT_EQ(tsrgate::walk_chain(0x0100, "KITE"), Found::no);
    EXPECT_EQ(tsrgate::walk_chain(0x0000, "KITE"), Found::no);
    dos::host::forget_memory_image();
}

// Damaged chains that would send the walk over the same memory again and
// again, each with a sound KITE.OVL at its top. The walk must give the
// same answers as on a sound chain, and its work is held to what it needs:
// fewer reads than the image has bytes, where a walk that searched each
// block's environment afresh would read the same megabyte for every block.
constexpr size_t one_megabyte = 0x100000;

// Blocks of two paragraphs from 0100h to F000h, all owned by the PSP at
// 0050h, whose environment's control block claims FFFFh paragraphs, in
// memory that holds no zero word up to KITE.OVL.
MemoryBuilder one_environment_without_end() {
    MemoryBuilder m(one_megabyte);
    m.raw(0x0090, 0, std::string(one_megabyte - 0x900, 'A'));
    m.psp(0x0050, 0x0091);
    m.raw(0x0050, 0, std::string("AA"));  // no zero word in front of 0900h either
    m.mcb(0x0090, 'M', 0x0050, 0xFFFF);
    while (m.next() + 2 <= 0xF000) {
        uint16_t at = m.next();
        m.mcb(at, 'M', 0x0050, 1);
        m.set_next(static_cast<uint16_t>(at + 2));
    }
    m.program("C:\\KITE\\KITE.OVL");
    m.last_free();
    return m;
}

// Blocks of four paragraphs from 0100h, each the PSP of a program of its
// own whose environment starts somewhere in the 32 KB at A001h, where every
// paragraph reads as a control block that claims FFFFh paragraphs and no
// zero word stands: each block sends the search over memory the blocks
// before it have searched already.
MemoryBuilder many_environments_without_end() {
    MemoryBuilder m(one_megabyte);
    for (uint32_t i = 0; m.next() + 4 <= 0x9FFF; ++i) {
        const uint16_t at = m.next();
        std::string data(48, 'A');
        data[0] = '\x01';
        const uint16_t environment = static_cast<uint16_t>(0xA001 + (i * 7) % 0x800);
        data[0x2C] = static_cast<char>(environment & 0xFF);
        data[0x2D] = static_cast<char>(environment >> 8);
        m.block('M', static_cast<uint16_t>(at + 1), data, 3);
    }
    m.block('M', 0x0008, "", 0x9FFF - m.next() - 1);
    m.block('M', 0x0008, "", 0x1000);
    const std::string paragraph = "MMM\xFF\xFF" + std::string(11, 'M');
    for (uint32_t segment = 0xA000; segment < 0xB000; ++segment)
        m.raw(static_cast<uint16_t>(segment), 0, paragraph);
    m.program("C:\\KITE\\KITE.OVL");
    m.last_free();
    return m;
}

struct DamagedCase {
    const char* name;
    MemoryBuilder (*lay_out)();
};

TEST(Chain, DamagedChainsAreWalkedWithBoundedWork) {
    const DamagedCase cases[] = {
        {"one environment without end", one_environment_without_end},
        {"many environments without end", many_environments_without_end},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        dos::host::use_memory_image(c.lay_out().image());
        for (const char* search : {"KITE.OVL", "NOSUCH"}) {
            SCOPED_TRACE(search);
            const uint64_t before = dos::host::memory_reads();
            dos::Result<Found> found = tsrgate::find_resident(search);
            const uint64_t reads = dos::host::memory_reads() - before;
            ASSERT_TRUE(found.ok());
            EXPECT_EQ(found.value, search[0] == 'K' ? Found::yes : Found::no);
            EXPECT_LT(reads, one_megabyte);
        }
        dos::host::forget_memory_image();
    }
}

TEST(Chain, PathReadIsCutAt66) {
    MemoryBuilder memory;
    uint16_t own = static_cast<uint16_t>(memory.program(long_path) - 1);
    memory.last_free();
    dos::host::use_memory_image(memory.image());
    tsrgate::ProgramPath path;
    EXPECT_EQ(tsrgate::examine_block(own, "", path), tsrgate::Verdict::match);
    EXPECT_EQ(std::string(path.text), long_path.substr(0, 66));
    dos::host::forget_memory_image();
}

struct LookCase {
    const char* name;
    std::string data;
    tsrgate::Look expected;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

const LookCase look_cases[] = {
    {"first_byte_NUL", std::string("\0A", 2), tsrgate::Look::environment},
    {"first_byte_equals", "=A=1", tsrgate::Look::other},
    {"one_string", std::string("A=1\0\0", 5), tsrgate::Look::environment},
    {"two_strings", std::string("PATH=C:\\\0PROMPT=$P$G\0\0", 22), tsrgate::Look::environment},
    {"string_without_equals", std::string("AB\0\0", 4), tsrgate::Look::other},
    {"string_with_two_equals", std::string("A==1\0\0", 6), tsrgate::Look::other},
    {"second_string_without_equals", std::string("A=1\0B\0\0", 7), tsrgate::Look::other},
    {"no_NUL_at_all", "A=1BCDEFGHIJKLMNOPQRSTUVWXYZ0123", tsrgate::Look::other},
    {"program_code", std::string("\xCD\x20\xFF\x9F\x00\x9A", 6), tsrgate::Look::other},
};

class LookTable : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookTable, EnvironmentTest) {
    const LookCase& c = GetParam();
    MemoryBuilder memory;
    memory.raw(0x1001, 0, c.data);
    dos::host::use_memory_image(memory.image());
    EXPECT_EQ(tsrgate::look_at_block_data(0x1001, 32), c.expected);
    dos::host::forget_memory_image();
}

INSTANTIATE_TEST_SUITE_P(Chain, LookTable, ::testing::ValuesIn(look_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Chain, DataPastTheEndIsUnreadable) {
    MemoryBuilder memory(0x1000);
    // No NUL before memory ends, in a block that claims to go on past it.
    memory.raw(0x00F0, 0, std::string(0x100, 'A'));
    dos::host::use_memory_image(memory.image());
    EXPECT_EQ(tsrgate::look_at_block_data(0x00F0, 0x200), tsrgate::Look::unreadable);
    EXPECT_EQ(tsrgate::look_at_block_data(0x10000, 1), tsrgate::Look::unreadable);
    dos::host::forget_memory_image();
}

struct FoldCase {
    std::string in;
    std::string out;
};

TEST(Chain, UpperCaseIsAsciiOnlyByteByByte) {
    const FoldCase cases[] = {
        {"kite.ovl", "KITE.OVL"},
        {"aZ09_@[`{z", "AZ09_@[`{Z"},
        {"\x83\x61\x82\x9f", "\x83\x41\x82\x9f"},  // second byte 61h folded
        {"\xe0\x7a", "\xe0\x5a"},
        {"", ""},
    };
    for (const FoldCase& c : cases) {
        std::string s = c.in;
        tsrgate::upper_case_ascii(s.data());
        EXPECT_EQ(s, c.out) << c.in;
    }
}

}  // namespace
