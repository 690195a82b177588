/* A small-model MZ .EXE straight out of GNU ld and objcopy -O binary.
 *
 * File: the 32-byte MZ header (written here, from the symbols below), then
 * the load image: the code, padded to a paragraph, then DGROUP's constants
 * and initialised data. DOS loads the image at START = PSP + 10h.
 *
 * Code: CS = START, offsets from 0 (.text): first the stub that starts a
 * program at the end of a run (start.S), which runs in place at PSP:0100h,
 * then the start-up code.
 * DGROUP: segment START + data_paragraph, offsets from 0 again:
 *   .rodata and .data   in the file
 *   .bss                first the storage the program writes before it
 *                       reads it (platform/storage.h), then the rest,
 *                       which the start-up code clears
 *   stack               stack_size bytes, growing down from stack_top
 *   near heap           from heap_base up, grown with function 4Ah
 * DS is derived from CS at start, so the image needs no relocation.
 *
 * The build passes stack_size with --defsym.
 */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

stack_paint = 0x5A;     /* the byte the start-up code paints the stack with */

SECTIONS
{
    .header 0 : AT(0)
    {
        SHORT(0x5A4D)                       /* 00h "MZ" */
        SHORT(file_size % 512)              /* 02h bytes in the last page */
        SHORT((file_size + 511) / 512)      /* 04h 512-byte pages */
        SHORT(0)                            /* 06h relocation entries */
        SHORT(2)                            /* 08h header paragraphs */
        SHORT(extra_paragraphs)             /* 0Ah min-alloc: .bss and stack */
        SHORT(extra_paragraphs)             /* 0Ch max-alloc: no more, so the */
                                            /*     block after ours stays free */
        SHORT(data_paragraph)               /* 0Eh SS, relative to START */
        SHORT(stack_top)                    /* 10h SP */
        SHORT(0)                            /* 12h checksum, not checked */
        SHORT(_start)                       /* 14h IP */
        SHORT(0)                            /* 16h CS, relative to START */
        SHORT(0x1C)                         /* 18h relocation table */
        SHORT(0)                            /* 1Ah overlay number */
        . = 0x20;
    }

    .text 0 : AT(0x20)
    {
        *(.text.hand_over)
        KEEP(*(.text.start))
        *(.text .text.*)
    }
    text_size = SIZEOF(.text);
    data_paragraph = (text_size + 15) / 16;

    .data 0 : AT(0x20 + data_paragraph * 16)
    {
        *(.rodata .rodata.*)
        *(.data .data.*)
    }
    data_size = SIZEOF(.data);

    .bss data_size (NOLOAD) :
    {
        bss_start = .;
        *(.bss.unzeroed)
        . = ALIGN(4);
        bss_clear_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        bss_end = .;
    }

    stack_bottom = ALIGN(bss_end, 16);
    stack_top = stack_bottom + stack_size;
    heap_base = stack_top;
    /* The start-up code paints the stack's lowest bytes, the guard that
       entry.cpp checks at exit; the measuring build (usage_file.cpp) paints
       all of it, to find how deep it went. */
    stack_paint_top = DEFINED(dos_paint_whole_stack) ? stack_top : stack_bottom + 64;

    image_size = data_paragraph * 16 + data_size;
    file_size = 0x20 + image_size;
    extra_paragraphs = (data_paragraph * 16 + stack_top - image_size + 15) / 16;
    /* The PSP, the code and DGROUP up to the top of the stack. */
    program_paragraphs = 0x10 + data_paragraph + (stack_top + 15) / 16;

    /* Static constructors would need the start-up code to run them; the
       programs have none, and must keep it so. */
    .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
    ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run on DOS")

    ASSERT(!DEFINED(hand_over_stub) || hand_over_stub == 0, "the hand-over stub is not the code's first byte")
    ASSERT(text_size <= 0x10000, "the code is over 64 KB")
    ASSERT(stack_top <= 0xFF00, "DGROUP leaves no room for the heap under 64 KB")
    ASSERT(stack_size >= 64, "the stack is smaller than its guard")

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}
