# MEMTAIL.COM: appends one line to D:\MEMTAIL.TXT: the free memory the
# program was loaded into, in paragraphs (decimal), then its command tail.
# DOS gives a .COM the largest free block, so the figure is the memory
# free at its start: run as NAV, or from a batch NAV stands for, it tells
# what the program that started it holds. It writes to a file of its own
# rather than to standard output, so it needs no redirection (FreeCOM loses
# redirections inside a COMMAND /C whose own output goes to a file).
# Ends with exit code 0, or 254 when the file cannot be written.
# Plain 8086 code, a .COM: CS = DS = ES = SS = PSP, the code at 100h.

        .code16
        .text
        .globl  _start
_start:
        mov     $line_end, %di          # the figure, written backwards
        mov     0x02, %ax               # the segment past our block
        mov     %cs, %bx
        sub     %bx, %ax
        mov     $10, %bx
1:      xor     %dx, %dx
        div     %bx
        add     $'0', %dl
        dec     %di
        mov     %dl, (%di)
        test    %ax, %ax
        jnz     1b
        mov     %di, line_start

        mov     $line_end, %di          # then the tail up to its CR, and CR LF
        mov     $0x81, %si
        xor     %ch, %ch
        mov     0x80, %cl
        cld
        rep     movsb
        mov     $0x0A0D, %ax
        stosw
        mov     %di, line_stop

        mov     $file_name, %dx         # open for writing, or create
        mov     $0x3D01, %ax
        int     $0x21
        jnc     2f
        xor     %cx, %cx
        mov     $0x3C, %ah
        int     $0x21
        jc      failed
2:      mov     %ax, %bx
        mov     $0x4202, %ax            # to the end
        xor     %cx, %cx
        xor     %dx, %dx
        int     $0x21
        mov     line_start, %dx
        mov     line_stop, %cx
        sub     %dx, %cx
        mov     $0x40, %ah
        int     $0x21
        jc      failed
        mov     $0x3E, %ah
        int     $0x21
        mov     $0x4C00, %ax
        int     $0x21
failed:
        mov     $0x4CFE, %ax
        int     $0x21

file_name:      .asciz  "D:\\MEMTAIL.TXT"
line_start:     .word   0
line_stop:      .word   0
                .space  6
line_end:
                .space  130

        .section .note.GNU-stack, "", @progbits
