# WALLTIME.COM: runs a program and appends to a file the time it took, in
# counts of the PC's timer (1,193,182 a second), read right before and right
# after the EXEC: the BIOS tick count (0040:006Ch) and the count of timer
# channel 0 within the tick. Unlike CYCLES.COM it counts the kernel's time
# too, and it needs no Pentium: the figure of a run on a real DOS kernel.
#
#   WALLTIME FILE PROGRAM [ARGUMENTS]
#
# The line is "time N". Channel 0 is set to mode 2 with the BIOS's divisor
# (65536): the same 18.2 ticks a second, counting down by one. WALLTIME
# ends with the program's exit code, or 254 when it cannot be run.
# A .COM: CS = DS = ES = SS = PSP, the code at 100h; needs a 386.

#include "tests/dos/exec.inc"
#include "bench/report.inc"

        .code16
        exec_start
        exec_take_file
        exec_take_program

        cli
        mov     $0x34, %al              # channel 0, both bytes, mode 2
        out     %al, $0x43
        xor     %al, %al
        out     %al, $0x40
        out     %al, $0x40
        sti

        mov     %sp, saved_sp
        call    read_time
        mov     %eax, start_time
        mov     %edx, start_time + 4
        exec_prepare
        mov     $0x4B00, %ax
        int     $0x21
        mov     %ax, %cs:exec_error
        setc    %cs:exec_failed
        exec_restore
        call    read_time
        sub     start_time, %eax
        sbb     start_time + 4, %edx
        mov     %eax, took
        mov     %edx, took + 4
        movb    $254, exit_code
        cmpb    $0, exec_failed
        jne     1f
        mov     $0x4D, %ah
        int     $0x21
        mov     %al, exit_code

1:      mov     $line, %di
        mov     $text_time, %si
        call    put_text
        mov     took, %eax
        mov     took + 4, %edx
        call    put_decimal
        mov     $0x0A0D, %ax
        stosw
        call    append_line
        mov     exit_code, %al
        mov     $0x4C, %ah
        int     $0x21

# EDX:EAX = the BIOS ticks times 65536 plus the counts of this tick so far.
# A tick whose interrupt is pending while the counter has already started
# the next one is counted.
read_time:
        push    %ds
        xor     %ax, %ax
        mov     %ax, %ds
        cli
        xor     %al, %al                # latch channel 0
        out     %al, $0x43
        in      $0x40, %al
        mov     %al, %cl
        in      $0x40, %al
        mov     %al, %ch
        mov     $0x0A, %al              # the PIC's request register
        out     %al, $0x20
        in      $0x20, %al
        mov     %al, %bl
        mov     0x46C, %eax             # the ticks
        sti
        pop     %ds
        neg     %cx                     # the counts of this tick: 65536 less
        movzwl  %cx, %ecx               # the count (0 stands for 65536)
        test    $1, %bl                 # a tick pending early in the next
        jz      6f
        cmp     $0x8000, %cx
        jae     6f
        inc     %eax
6:      mov     %eax, %edx              # ticks * 65536 + the counts
        shr     $16, %edx
        shl     $16, %eax
        add     %ecx, %eax
        adc     $0, %edx
        ret

        exec_routines
        report_routines

        exec_data

text_time:      .asciz  "time "
exit_code:      .byte   0
exec_failed:    .byte   0
exec_error:     .word   0
        .balign 4
start_time:     .long   0, 0
took:           .long   0, 0
line:           .space  64
                .space  256
stack_top:
image_end:

        .section .note.GNU-stack, "", @progbits
