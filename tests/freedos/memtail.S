# MEMTAIL.COM: appends one line to D:\MEMTAIL.TXT, four figures and then
# its command tail:
#   the free memory the program was loaded into, in paragraphs (decimal):
#     DOS gives a .COM the largest free block, so run as NAV, or from a
#     batch NAV stands for, it tells what the program that started it holds
#   the paragraphs of its environment block, a copy of its parent's strings
#   the number of interrupt vectors that point into a free memory block or
#     into this program's own (it sets none): a program that started it and
#     gave its memory back must have left none pointing there
#   1 when the address DOS returns to when this program ends (PSP:0Ah) lies
#     in its parent's memory block, else 0
# It writes to a file of its own rather than to standard output, so it
# needs no redirection (FreeCOM loses redirections inside a COMMAND /C whose
# own output goes to a file). Ends with exit code 0, or 254 when the file
# cannot be written.
# Plain 8086 code, a .COM: CS = DS = ES = SS = PSP, the code at 100h.

        .code16
        .text
        .globl  _start
_start:
        cld
        mov     $line, %di

        mov     0x02, %ax               # the segment past our block
        mov     %cs, %bx
        sub     %bx, %ax
        call    put_decimal

        mov     0x2C, %ax               # the environment's block, from its MCB
        dec     %ax
        push    %ds
        mov     %ax, %ds
        mov     3, %ax
        pop     %ds
        call    put_decimal

        mov     $0x52, %ah              # the vectors into memory given back:
        int     $0x21                   # each block of the chain that is
        mov     %es:-2(%bx), %bx        # free or ours, against all 256
        push    %cs
        pop     %es
        xor     %dx, %dx
9:      push    %ds
        mov     %bx, %ds
        mov     1, %ax                  # the owner
        mov     3, %cx                  # the size
        mov     0, %bp                  # the type byte, in the low half
        pop     %ds
        test    %ax, %ax
        jz      10f
        mov     %cs, %si
        cmp     %si, %ax
        jne     13f
10:     push    %ds                     # DX counts the vectors whose
        push    %bx                     # paragraph lies in BX+1 .. BX+CX
        push    %cx
        xor     %si, %si
        mov     %si, %ds
        inc     %bx
11:     mov     (%si), %ax
        shr     $1, %ax
        shr     $1, %ax
        shr     $1, %ax
        shr     $1, %ax
        add     2(%si), %ax
        jc      12f                     # above the first megabyte
        sub     %bx, %ax
        jb      12f
        cmp     %cx, %ax
        jae     12f
        inc     %dx
12:     add     $4, %si
        cmp     $1024, %si
        jb      11b
        pop     %cx
        pop     %bx
        pop     %ds
13:     mov     %bp, %ax
        cmp     $'M', %al
        jne     14f
        add     %cx, %bx
        inc     %bx
        jmp     9b
14:     mov     %dx, %ax
        call    put_decimal

        mov     0x16, %bx               # the parent's PSP
        mov     0x0A, %ax               # the return address as a paragraph:
        mov     $4, %cl                 # its segment and offset / 16
        shr     %cl, %ax
        add     0x0C, %ax
        xor     %dx, %dx
        sub     %bx, %ax                # paragraphs above the parent's PSP
        jb      3f
        lea     -1(%bx), %si            # within the block its MCB sizes
        push    %ds
        mov     %si, %ds
        cmp     3, %ax
        pop     %ds
        jae     3f
        inc     %dx
3:      mov     %dx, %ax
        call    put_decimal

        mov     $0x81, %si              # then the tail up to its CR, and CR LF
        xor     %ch, %ch
        mov     0x80, %cl
        rep     movsb
        mov     $0x0A0D, %ax
        stosw
        mov     %di, line_stop

        mov     $file_name, %dx         # open for writing, or create
        mov     $0x3D01, %ax
        int     $0x21
        jnc     4f
        xor     %cx, %cx
        mov     $0x3C, %ah
        int     $0x21
        jc      failed
4:      mov     %ax, %bx
        mov     $0x4202, %ax            # to the end
        xor     %cx, %cx
        xor     %dx, %dx
        int     $0x21
        mov     $line, %dx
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

# AX in decimal at DI, then a blank; DI moves past them.
put_decimal:
        mov     $10, %bx
        xor     %cx, %cx
5:      xor     %dx, %dx
        div     %bx
        push    %dx
        inc     %cx
        test    %ax, %ax
        jnz     5b
6:      pop     %ax
        add     $'0', %al
        stosb
        loop    6b
        mov     $' ', %al
        stosb
        ret

file_name:      .asciz  "D:\\MEMTAIL.TXT"
line_stop:      .word   0
line:           .space  160

        .section .note.GNU-stack, "", @progbits
