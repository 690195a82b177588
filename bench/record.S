# RECORD.COM: runs a program and writes the INT 21h calls it made to a
# file, as the table that REPLAY.COM makes them again from (bench/replay.S).
#
#   RECORD FILE PROGRAM [ARGUMENTS]
#
# While the program runs, an INT 21h handler of its own writes down each
# call before DOS makes it, as four words, AX, BX, CX and DX, and where a
# call takes a path at DS:DX, the path after them:
#   paths (39h-3Ch, 3Dh, 41h, 43h, 4Eh, 5Bh): the DX word holds the path's
#     length with its NUL;
#   56h (rename): both paths, the DX word the first one's length, the BX
#     word the second one's (ES:DI);
#   4Fh (find next): a run of them is one entry, whose DX word counts them;
#   all other calls their registers alone (3Fh and 40h read into and write
#     from a buffer of the replay's own, 1Ah points at a DTA of its own).
# The program's own EXEC, end and stay-resident calls (4Bh, 4Ch, 4Dh, 31h)
# are left out. A word 0 ends the table. RECORD ends with the program's exit
# code, 253 when the table outgrew its room (what fit is written), or 254
# when the program cannot be run.
# A .COM: CS = DS = ES = SS = PSP, the code at 100h; plain 8086 code.

#include "tests/dos/exec.inc"

        .code16
        exec_start
        exec_take_file
        exec_take_program

        mov     $0x3521, %ax
        int     $0x21
        mov     %bx, old_21
        mov     %es, old_21 + 2
        push    %cs
        pop     %es
        mov     $record_21, %dx
        mov     $0x2521, %ax
        int     $0x21

        movb    $1, recording
        exec_child
        movb    $0, recording
        movb    $254, exit_code
        jc      1f
        mov     $0x4D, %ah
        int     $0x21
        mov     %al, exit_code
1:      push    %ds
        lds     old_21, %dx
        mov     $0x2521, %ax
        int     $0x21
        pop     %ds
        cmpb    $0, overflow
        je      2f
        movb    $253, exit_code

2:      mov     at, %di                 # the end, and the table to the file
        xor     %ax, %ax
        stosw
        mov     file_name, %dx
        xor     %cx, %cx
        mov     $0x3C, %ah
        int     $0x21
        jc      3f
        mov     %ax, %bx
        mov     $table, %dx
        mov     %di, %cx
        sub     %dx, %cx
        mov     $0x40, %ah
        int     $0x21
        mov     $0x3E, %ah
        int     $0x21
3:      mov     exit_code, %al
        mov     $0x4C, %ah
        int     $0x21

# The handler: writes the entry down, then goes on to DOS with every
# register and the flags as they came.
record_21:
        pushf
        cmpb    $0, %cs:recording
        je      pass
        cmp     $0x4B, %ah
        je      pass
        cmp     $0x4C, %ah
        je      pass
        cmp     $0x4D, %ah
        je      pass
        cmp     $0x31, %ah
        je      pass
        push    %es
        push    %di
        push    %si
        push    %cx
        push    %bx
        push    %ax
        push    %bp
        mov     %sp, %bp                # 2(%bp) AX ... 10(%bp) DI, 12(%bp) ES
        cld
        push    %cs
        pop     %es
        mov     %cs:at, %di
        cmp     $0x4F, %ah              # another find next of a run
        jne     4f
        mov     %cs:run_4f, %si
        test    %si, %si
        jz      5f
        incw    %cs:(%si)
        jmp     done
4:      movw    $0, %cs:run_4f
5:      cmp     $table_end - 300, %di
        jb      6f
        movb    $1, %cs:overflow
        movb    $0, %cs:recording
        jmp     done
6:      stosw                           # AX, BX, CX, DX
        mov     %bx, %ax
        stosw
        mov     %cx, %ax
        stosw
        mov     %dx, %ax
        stosw
        mov     2(%bp), %ax
        cmp     $0x4F, %ah
        jne     7f
        lea     -2(%di), %si            # the run's count, 1 so far
        mov     %si, %cs:run_4f
        movw    $1, %cs:-2(%di)
        jmp     stored
7:      cmp     $0x56, %ah
        je      9f
        cmp     $0x39, %ah
        jb      stored
        cmp     $0x3D, %ah
        jbe     8f
        cmp     $0x41, %ah
        je      8f
        cmp     $0x43, %ah
        je      8f
        cmp     $0x4E, %ah
        je      8f
        cmp     $0x5B, %ah
        jne     stored
8:      mov     %dx, %si                # the path at DS:DX
        call    copy_path
        mov     %ax, %cs:-2(%si)        # into the DX word
        jmp     stored
9:      mov     %dx, %si                # 56h: DS:DX, then ES:DI
        call    copy_path
        mov     %ax, %cs:-2(%si)
        push    %ds
        mov     12(%bp), %ds
        mov     10(%bp), %si
        call    copy_path
        pop     %ds
        mov     %ax, %cs:-6(%si)        # into the BX word
stored: mov     %di, %cs:at
done:   pop     %bp
        pop     %ax
        pop     %bx
        pop     %cx
        pop     %si
        pop     %di
        pop     %es
pass:   popf
        ljmp    *%cs:old_21

# Copies the NUL-terminated path at DS:SI to ES:DI, at most 128 bytes with
# its NUL; AX its length, SI the offset of the entry's DX word.
copy_path:
        push    %di
        mov     $128, %cx
1:      lodsb
        stosb
        test    %al, %al
        loopnz  1b
        jz      2f
        movb    $0, %es:-1(%di)         # cut
2:      mov     %di, %ax
        pop     %si
        sub     %si, %ax
        mov     %cs:at, %si             # the entry's DX word
        add     $8, %si
        ret

        exec_routines

        exec_data

old_21:         .long   0
at:             .word   table
run_4f:         .word   0
recording:      .byte   0
overflow:       .byte   0
exit_code:      .byte   0
        .balign 2
table:          .space  48000
table_end:
                .space  512
stack_top:
image_end:

        .section .note.GNU-stack, "", @progbits
