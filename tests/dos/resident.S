# RESIDNT.COM: a program that stays resident and does nothing else, for
# the tests of TSRGATE. It keeps its PSP and code (function 31h) and so also
# its environment block, whose program path TSRGATE finds.

        .code16
        .text
        .globl  _start
_start:
        mov     $((image_end - _start + 0x100 + 15) / 16), %dx
        mov     $0x3100, %ax
        int     $0x21
image_end:

        .section .note.GNU-stack, "", @progbits
