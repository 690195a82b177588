# CYCLES.COM: runs a program and appends to a file the emulated cycles it
# took, read with RDTSC right before and right after the EXEC. Inside
# DOSBox with core=normal, cputype=pentium_slow and a fixed cycle count the
# time stamp counter counts emulated instructions, so the figure is the
# program's own work, whatever the host's load.
#
#   CYCLES FILE PROGRAM [ARGUMENTS]
#
# The line is "cycles N", and when the INT 21h counter (I21COUNT.COM) is
# resident, " calls C" and the calls the program made by function, "3D:12"
# for twelve opens (hexadecimal function, decimal count). PROGRAM is a full
# file name (no PATH search); it gets " ARGUMENTS" as its command tail.
# CYCLES ends with the program's exit code, or 254 when it cannot be run.
# A .COM: CS = DS = ES = SS = PSP, the code at 100h; needs a Pentium's RDTSC.

#include "tests/dos/exec.inc"
#include "bench/report.inc"

        .code16
        exec_start
        exec_take_file
        exec_take_program

        # The counter answers INT 66h AX=4943h with AX=6963h and ES:BX on
        # its table of 256 double words; an unhooked vector leaves AX.
        movw    $0, counter_segment
        mov     $0x3566, %ax
        int     $0x21
        mov     %es, %ax
        or      %bx, %ax
        jz      3f
        mov     $0x4943, %ax
        int     $0x66
        cmp     $0x6963, %ax
        jne     3f
        mov     %es, counter_segment
        mov     %bx, counter_offset
        mov     %bx, %di                # the counts start from zero
        mov     $512, %cx
        xor     %ax, %ax
        rep stosw
3:      push    %cs
        pop     %es

        mov     %sp, saved_sp
        rdtsc                           # EDX:EAX: the block's DX and AX after it
        mov     %eax, start_low
        mov     %edx, start_high
        exec_prepare
        mov     $0x4B00, %ax
        int     $0x21
        mov     %ax, %cs:exec_error     # two moves, then the count
        setc    %cs:exec_failed
        rdtsc
        exec_restore
        sub     start_low, %eax
        sbb     start_high, %edx
        mov     %eax, took_low
        mov     %edx, took_high
        movb    $254, exit_code
        cmpb    $0, exec_failed
        jne     write_line
        mov     $0x4D, %ah
        int     $0x21
        mov     %al, exit_code

        # A copy of the counts before this program's own calls add to them.
        mov     counter_segment, %ax
        test    %ax, %ax
        jz      write_line
        push    %ds
        mov     counter_offset, %si
        mov     $counts, %di
        mov     $512, %cx
        mov     %ax, %ds
        rep movsw
        pop     %ds

write_line:
        mov     $line, %di
        mov     $text_cycles, %si
        call    put_text
        mov     took_low, %eax
        mov     took_high, %edx
        call    put_decimal
        cmpb    $0, exec_failed
        je      9f
        mov     $text_error, %si
        call    put_text
        movzwl  exec_error, %eax
        xor     %edx, %edx
        call    put_decimal
9:      cmpw    $0, counter_segment
        je      5f
        mov     $text_calls, %si        # the total first
        call    put_text
        xor     %eax, %eax
        xor     %bx, %bx
4:      addl    counts(%bx), %eax
        add     $4, %bx
        cmp     $1024, %bx
        jb      4b
        xor     %edx, %edx
        call    put_decimal
        xor     %ebx, %ebx              # then each function called
6:      mov     counts(,%ebx,4), %eax
        test    %eax, %eax
        jz      7f
        push    %eax
        mov     $' ', %al
        stosb
        mov     %bl, %al
        call    put_hex_byte
        mov     $':', %al
        stosb
        pop     %eax
        xor     %edx, %edx
        call    put_decimal
7:      inc     %bx
        cmp     $256, %bx
        jb      6b
5:      mov     $0x0A0D, %ax
        stosw

        call    append_line
        mov     exit_code, %al
        mov     $0x4C, %ah
        int     $0x21

put_hex_byte:                           # AL as two hexadecimal digits to DI
        push    %ax
        shr     $4, %al
        call    1f
        pop     %ax
        and     $0x0F, %al
1:      cmp     $10, %al
        jb      2f
        add     $'A' - 10 - '0', %al
2:      add     $'0', %al
        stosb
        ret

        exec_routines
        report_routines

        exec_data

text_cycles:    .asciz  "cycles "
text_calls:     .asciz  " calls "
text_error:     .asciz  " not run, error "
counter_segment: .word  0
counter_offset: .word   0
exit_code:      .byte   0
exec_failed:    .byte   0
exec_error:     .word   0
        .balign 4
start_low:      .long   0
start_high:     .long   0
took_low:       .long   0
took_high:      .long   0
counts:         .space  1024
line:           .space  2600
                .space  256
stack_top:
image_end:

        .section .note.GNU-stack, "", @progbits
