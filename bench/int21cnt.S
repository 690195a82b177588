# I21COUNT.COM: stays resident and counts every INT 21h call by function
# (the value of AH), for CYCLES.COM to report. It answers INT 66h with
# AX = 4943h by AX = 6963h and ES:BX pointing at its 256 double-word counts.
# Each counted call costs the caller a few instructions more, so timed runs
# are made before it is loaded.

        .code16
        .text
        .globl  _start
_start:
        jmp     install

old_21:         .long   0
        .balign 4
table:          .space  1024

count_21:
        push    %bx
        mov     %ah, %bl
        xor     %bh, %bh
        shl     $2, %bx
        addl    $1, %cs:table(%bx)
        pop     %bx
        ljmp    *%cs:old_21

answer_66:
        cmp     $0x4943, %ax
        jne     1f
        mov     $0x6963, %ax
        push    %cs
        pop     %es
        mov     $table, %bx
1:      iret

install:
        mov     $0x3521, %ax
        int     $0x21
        mov     %bx, old_21
        mov     %es, old_21 + 2
        mov     $count_21, %dx
        mov     $0x2521, %ax
        int     $0x21
        mov     $answer_66, %dx
        mov     $0x2566, %ax
        int     $0x21
        mov     $((install - _start + 0x100 + 15) / 16), %dx
        mov     $0x3100, %ax
        int     $0x21

        .section .note.GNU-stack, "", @progbits
