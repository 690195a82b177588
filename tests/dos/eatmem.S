# EATMEM.COM: runs a program with all conventional memory but N paragraphs
# taken, the way a resident program eats memory, and gives it back after.
#
#   EATMEM N PROGRAM [ARGUMENTS]
#
# N is decimal. The largest free block is cut down to N paragraphs before
# PROGRAM (a full file name, no PATH search) is run with " ARGUMENTS" as its
# command tail; the program's own environment is taken from those N too.
# EATMEM ends with the program's exit code, or 254 when it cannot be run.

#include "tests/dos/exec.inc"

        .code16
        exec_start
        exec_take_file
        exec_take_program

        mov     file_name, %si          # N
        xor     %dx, %dx
1:      lodsb
        sub     $'0', %al
        cmp     $9, %al
        ja      2f
        xor     %ah, %ah
        mov     %ax, %cx
        mov     %dx, %ax
        mov     $10, %bx
        mul     %bx
        add     %cx, %ax
        mov     %ax, %dx
        jmp     1b
2:      mov     %dx, wanted

        mov     $0xFFFF, %bx            # the largest free block: BX
        mov     $0x48, %ah
        int     $0x21
        mov     wanted, %ax
        inc     %ax                     # and the MCB of the block left free
        cmp     %ax, %bx
        jbe     3f
        sub     %ax, %bx
        mov     $0x48, %ah              # eat the front of it
        int     $0x21
        jc      3f
        mov     %ax, eaten

3:      exec_child
        mov     $254, %dl
        jc      4f
        mov     $0x4D, %ah
        int     $0x21
        mov     %al, %dl
4:      mov     eaten, %ax              # give the memory back
        test    %ax, %ax
        jz      5f
        push    %dx
        mov     %ax, %es
        mov     $0x49, %ah
        int     $0x21
        push    %cs
        pop     %es
        pop     %dx
5:      mov     %dl, %al
        mov     $0x4C, %ah
        int     $0x21

        exec_routines

        exec_data
wanted:         .word   0
eaten:          .word   0
                .space  256             # the stack
stack_top:
image_end:

        .section .note.GNU-stack, "", @progbits
