// Reads of real-mode memory and DOS's list of lists, for programs that look
// at DOS's own structures (memory control blocks, PSPs, environments).
//
// The real-mode build reads memory through a segment register and calls
// INT 21h function 52h itself; the host backend (platform/host/memory)
// serves the same calls from a byte array that stands for the first
// megabyte: a memory image taken from an emulator, or one it lays out from
// the processes running on Linux.
//
// Every read can fail: real memory always answers, but an image ends
// somewhere, and a damaged chain can point past its end. A failed read
// reports Error::invalid_block and nothing is read.
//
// Only GCC's own freestanding headers are used here, so the file compiles
// for real-mode DOS (-m16 -ffreestanding) without a C library.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/outcomes.h"

namespace dos {

// A real-mode address as the CPU forms it: linear = segment * 16 + offset.
// The offset comes first, as in a far pointer stored in memory.
struct FarPointer {
    uint16_t offset;   // 00h
    uint16_t segment;  // 02h
};
static_assert(sizeof(FarPointer) == 4, "a far pointer is two words");
static_assert(offsetof(FarPointer, offset) == 0, "offset word first");
static_assert(offsetof(FarPointer, segment) == 2, "segment word second");

// The paragraph in front of every memory block. The chain starts at the
// segment the list of lists gives and goes on at segment + size + 1.
struct __attribute__((packed)) MemoryControlBlock {
    char type;            // 00h: 'M' another block follows, 'Z' the last one
    uint16_t owner;       // 01h: PSP segment of the owner; 0 free, 8 DOS
    uint16_t size;        // 03h: paragraphs of the block, this one not counted
    uint8_t reserved[3];  // 05h
    char name[8];         // 08h: DOS 4+: program name, NUL-padded
};
static_assert(sizeof(MemoryControlBlock) == 16, "one paragraph");
static_assert(offsetof(MemoryControlBlock, owner) == 0x01, "MCB layout");
static_assert(offsetof(MemoryControlBlock, size) == 0x03, "MCB layout");
static_assert(offsetof(MemoryControlBlock, name) == 0x08, "MCB layout");

inline constexpr char mcb_type_middle = 'M';
inline constexpr char mcb_type_last = 'Z';

// The 256 bytes in front of a program, at the segment its blocks name as
// their owner.
struct __attribute__((packed)) ProgramSegmentPrefix {
    uint8_t int20[2];          // 00h: CD 20
    uint16_t memory_top;       // 02h: segment just past the program's memory
    uint8_t reserved_04;       // 04h
    uint8_t dos_call[5];       // 05h: far call into DOS
    uint8_t vectors[12];       // 0Ah: saved INT 22h, 23h, 24h
    uint16_t parent;           // 16h: parent's PSP
    uint8_t handles[20];       // 18h: job file table
    uint16_t environment;      // 2Ch: segment of the environment block
    uint8_t reserved_2e[46];   // 2Eh
    uint8_t fcb1[16];          // 5Ch
    uint8_t fcb2[20];          // 6Ch
    uint8_t tail_length;       // 80h
    char tail[127];            // 81h: command tail, ended by CR
};
static_assert(sizeof(ProgramSegmentPrefix) == 0x100, "PSP is 256 bytes");
static_assert(offsetof(ProgramSegmentPrefix, memory_top) == 0x02, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, parent) == 0x16, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, environment) == 0x2C, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, fcb1) == 0x5C, "PSP layout");
static_assert(offsetof(ProgramSegmentPrefix, tail_length) == 0x80, "PSP layout");

// 52h: ES:BX, the address of DOS's list of lists. The word just before it
// (at ES:BX - 2, the offset taken modulo 64 KB as the CPU does) is the
// segment of the first memory control block.
// On the host this is where the memory image is opened or laid out, so its
// errors are the image's: file_not_found or access_denied when it cannot be
// read, bad_environment when its address is not given properly, bad_format
// when it ends before the word at ES:BX - 2.
Result<FarPointer> get_list_of_lists();

// One byte at segment:offset.
Result<uint8_t> read_memory_byte(uint16_t segment, uint16_t offset);

// One 16-bit word, low byte first, at segment:offset and the byte after it.
Result<uint16_t> read_memory_word(uint16_t segment, uint16_t offset);

}  // namespace dos
