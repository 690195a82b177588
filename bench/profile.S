# PROFILE.COM: a sampling profiler for a DOS program inside DOSBox. The
# first run stays resident, sets the timer to tick about 1221 times a
# second (divisor 977: not a whole number of DOSBox's 1 ms time slices) and
# keeps, at each tick, the CS:IP that the tick interrupted. A later run,
#
#   PROFILE FILE
#
# writes the samples kept so far to FILE (two words each, IP then CS) and
# starts again from none. bench/profile.sh maps them to the functions of a
# program's link map. The BIOS clock runs fast while it is resident.

        .code16
        .text
        .globl  _start
_start:
        jmp     main

capacity = 14000                        # samples of four bytes

old_08:         .long   0
count:          .word   0

tick:
        push    %bp
        mov     %sp, %bp
        push    %ax
        push    %bx
        mov     %cs:count, %bx
        cmp     $capacity, %bx
        jae     1f
        shl     $2, %bx
        mov     2(%bp), %ax             # the interrupted IP and CS, on SS
        mov     %ax, %cs:samples(%bx)
        mov     4(%bp), %ax
        mov     %ax, %cs:samples + 2(%bx)
        incw    %cs:count
1:      pop     %bx
        pop     %ax
        pop     %bp
        ljmp    *%cs:old_08

answer_65:                              # AX=5052h: ES:BX samples, CX count;
        cmp     $0x5052, %ax            # AX=5053h: count back to 0
        jne     1f
        mov     $0x7072, %ax
        push    %cs
        pop     %es
        mov     $samples, %bx
        mov     %cs:count, %cx
        iret
1:      cmp     $0x5053, %ax
        jne     2f
        movw    $0, %cs:count
2:      iret

main:
        mov     $0x3565, %ax            # resident already?
        int     $0x21
        mov     %es, %ax
        or      %bx, %ax
        jz      install
        mov     $0x5052, %ax
        int     $0x65
        cmp     $0x7072, %ax
        jne     install

        push    %cs                     # write the samples to the file named
        pop     %ds                     # by the command tail
        push    %es
        push    %bx
        push    %cx
        mov     $0x81, %si
1:      cmpb    $' ', (%si)
        jne     2f
        inc     %si
        jmp     1b
2:      mov     %si, %dx
3:      lodsb
        cmp     $0x0D, %al
        je      4f
        cmp     $' ', %al
        jne     3b
4:      movb    $0, -1(%si)
        xor     %cx, %cx
        mov     $0x3C, %ah
        int     $0x21
        pop     %cx
        pop     %dx
        pop     %ds
        jc      5f
        mov     %ax, %bx
        shl     $2, %cx
        mov     $0x40, %ah
        int     $0x21
        mov     $0x3E, %ah
        int     $0x21
5:      mov     $0x5053, %ax
        int     $0x65
        mov     $0x4C00, %ax
        int     $0x21

install:
        push    %cs
        pop     %ds
        mov     $0x3508, %ax
        int     $0x21
        mov     %bx, old_08
        mov     %es, old_08 + 2
        mov     $tick, %dx
        mov     $0x2508, %ax
        int     $0x21
        mov     $answer_65, %dx
        mov     $0x2565, %ax
        int     $0x21
        cli
        mov     $0x36, %al              # channel 0, mode 3, divisor 977
        out     %al, $0x43
        mov     $977 & 0xFF, %al
        out     %al, $0x40
        mov     $977 >> 8, %al
        out     %al, $0x40
        sti
        mov     $((samples - _start + 0x100 + capacity * 4 + 15) / 16), %dx
        mov     $0x3100, %ax
        int     $0x21

        .balign 4
samples:

        .section .note.GNU-stack, "", @progbits
