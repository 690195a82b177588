# LEAVE.COM: stays resident holding all free memory but the given number of
# kilobytes, so that the programs run after it find only that much.
#
#   LEAVE KB
#
# A .COM is loaded into the largest free block; LEAVE keeps all of it but
# KB * 64 paragraphs (function 31h). Nothing is given back until the
# machine is started again. Ends with 254, staying nowhere, when the tail
# holds no number or more than the block.
# Plain 8086 code, a .COM: CS = DS = ES = SS = PSP, the code at 100h.

        .code16
        .text
        .globl  _start
_start:
        mov     $0x81, %si
        xor     %ax, %ax                # the number, decimal
        xor     %cx, %cx                # digits seen
1:      mov     (%si), %bl
        inc     %si
        cmp     $' ', %bl
        je      1b
2:      sub     $'0', %bl
        cmp     $9, %bl
        ja      3f
        mov     $10, %dx
        mul     %dx
        xor     %bh, %bh
        add     %bx, %ax
        inc     %cx
        mov     (%si), %bl
        inc     %si
        jmp     2b
3:      jcxz    failed
        mov     $6, %cl                 # kilobytes to paragraphs
        shl     %cl, %ax
        mov     0x02, %dx               # the block: from the PSP to its end
        mov     %cs, %bx
        sub     %bx, %dx
        sub     %ax, %dx                # what to keep
        jbe     failed
        cmp     $((image_end - _start + 0x100 + 15) / 16), %dx
        jb      failed
        mov     $0x3100, %ax
        int     $0x21
failed:
        mov     $0x4CFE, %ax
        int     $0x21
image_end:

        .section .note.GNU-stack, "", @progbits
