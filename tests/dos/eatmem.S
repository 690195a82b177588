# EATMEM.COM: stays resident holding all conventional memory but N
# paragraphs, the way a resident program eats memory, so that the next
# program finds only N paragraphs free (less its environment's block).
#
#   EATMEM N
#
# N is decimal. Run again with a smaller N, it eats on from what is free.
# Plain 8086 code, a .COM.

        .code16
        .include "com.inc"
        com_program

        mov     $0x81, %si              # N from the command tail
        xor     %dx, %dx
1:      lodsb
        cmp     $' ', %al
        je      1b
2:      sub     $'0', %al
        cmp     $9, %al
        ja      3f
        xor     %ah, %ah
        mov     %ax, %cx
        mov     %dx, %ax
        mov     $10, %bx
        mul     %bx
        add     %cx, %ax
        mov     %ax, %dx
        lodsb
        jmp     2b
3:      mov     %dx, wanted

        mov     $0xFFFF, %bx            # the largest free block: BX
        mov     $0x48, %ah
        int     $0x21
        mov     wanted, %ax
        inc     %ax                     # and the MCB of the block left free
        cmp     %ax, %bx
        jbe     4f
        sub     %ax, %bx
        mov     $0x48, %ah              # eat the front of it
        int     $0x21
4:      mov     $((image_end - _start + 0x100 + 15) / 16), %dx
        mov     $0x3100, %ax
        int     $0x21

wanted:         .word   0
                .space  128             # the stack
stack_top:
image_end:

        .section .note.GNU-stack, "", @progbits
