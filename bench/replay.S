# REPLAY.COM: makes again, one after the other, the INT 21h calls that
# RECORD.COM wrote down (bench/record.S), and does nothing else: the I/O of
# a run without the run, the baseline a run's figure is measured against.
# The table follows the code in the file (bench/dos.sh puts the two
# together), so DOS loads it with the program and no call of the replay's
# own reads it; what each call costs beyond DOS's own work is some ten
# instructions, a run of find next calls one loop step a call.
#
# Each entry is made with its registers as recorded, except where they
# pointed into the recorded program: a path is the table's copy, a read or
# a write uses a buffer of the replay's own (the bytes written are not the
# program's, their number is), a DTA is one of four of its own (one for each
# address the program gave 1Ah), and 4Ah resizes the replay's block to the
# size it has. A call of a function the replay does not know is not made,
# and the exit code counts them (255 at most), so that bench/dos.sh can tell
# a table it replays whole.
# A .COM: CS = DS = ES = SS = PSP, the code at 100h; plain 8086 code.

        .code16
        .text
        .globl  _start
_start:
        cld
        mov     $table, %si
next:   lodsw
        test    %ax, %ax
        jz      finish
        mov     %ax, %bp
        lodsw
        mov     %ax, %bx
        lodsw
        mov     %ax, %cx
        lodsw
        mov     %ax, %dx
        mov     %bp, %ax
        cmp     $0x4F, %ah
        je      find_next
        cmp     $0x3F, %ah
        je      buffer
        cmp     $0x40, %ah
        je      buffer
        cmp     $0x3D, %ah
        je      path
        cmp     $0x3E, %ah
        je      call
        cmp     $0x43, %ah
        je      path
        cmp     $0x1A, %ah
        je      dta
        cmp     $0x4E, %ah
        je      path
        cmp     $0x57, %ah
        je      call
        cmp     $0x4A, %ah
        je      resize
        cmp     $0x3C, %ah
        je      path
        cmp     $0x41, %ah
        je      path
        cmp     $0x56, %ah
        je      rename
        cmp     $0x30, %ah
        je      call
        cmp     $0x42, %ah
        je      call
        cmp     $0x44, %ah
        je      call
        cmp     $0x39, %ah
        jb      skip
        cmp     $0x3B, %ah
        jbe     path
        cmp     $0x5B, %ah
        je      path
skip:   incw    skipped
        jmp     next

call:   int     $0x21
        jmp     next

path:   xchg    %dx, %si                # the path here, SI past it
        add     %dx, %si
        int     $0x21
        jmp     next

buffer: mov     $io_buffer, %dx
        cmp     $io_buffer_end - io_buffer, %cx
        jbe     call
        mov     $io_buffer_end - io_buffer, %cx
        jmp     call

find_next:                              # DX calls in a row
        mov     %dx, %cx
1:      mov     $0x4F00, %ax
        int     $0x21
        loop    1b
        jmp     next

rename: mov     %si, %di                # the old name, then the new one
        add     %dx, %di
        xchg    %dx, %si
        add     %dx, %si
        add     %bx, %si
        int     $0x21
        jmp     next

resize: mov     0x02, %bx               # the block as it is
        mov     %cs, %ax
        sub     %ax, %bx
        mov     $0x4A00, %ax
        int     $0x21
        jmp     next

dta:    mov     $dta_seen, %di          # the DTA of that address, or a new one
        mov     $dtas, %bx
2:      cmp     %dx, (%di)
        je      3f
        cmpw    $0, (%di)
        je      4f
        add     $2, %di
        add     $64, %bx
        cmp     $dta_seen + 8, %di
        jb      2b
        sub     $64, %bx                # more than four: the last one
        jmp     3f
4:      mov     %dx, (%di)
3:      mov     %bx, %dx
        int     $0x21
        jmp     next

finish: mov     skipped, %ax
        cmp     $255, %ax
        jbe     5f
        mov     $255, %al
5:      mov     $0x4C, %ah
        int     $0x21

skipped:        .word   0
dta_seen:       .word   0, 0, 0, 0
dtas:           .space  4 * 64
io_buffer:      .space  16384
io_buffer_end:
        .balign 2
table:

        .section .note.GNU-stack, "", @progbits
