# EMPTYENV.COM: runs a program with an environment that holds no strings,
# the way a parent can start it through EXEC (4B00h) with an environment
# block of its own. DOS copies the block for the child and puts the
# program's path after it.
#
#   EMPTYENV PROGRAM [ARGUMENTS]
#
# PROGRAM is a full file name (.COM or .EXE, no PATH search); it gets
# " ARGUMENTS" as its command tail. EMPTYENV ends with the program's exit
# code, or 254 when the program cannot be started.
# Plain 8086 code, a .COM: CS = DS = ES = SS = PSP, the code at 100h.

#include "tests/dos/exec.inc"

        .code16
        .text
        .globl  _start
_start:
        mov     $stack_top, %sp
        mov     $((image_end - _start + 0x100 + 15) / 16), %bx
        mov     $0x4A, %ah              # give back all memory past our end
        int     $0x21

        mov     $0x81, %si              # the command tail
1:      cmpb    $' ', (%si)             # skip the blanks before the name
        je      2f
        cmpb    $9, (%si)
        jne     3f
2:      inc     %si
        jmp     1b
3:      mov     %si, program_name
4:      mov     (%si), %al              # the name ends at a blank or the CR
        cmp     $' ', %al
        je      5f
        cmp     $9, %al
        je      5f
        cmp     $0x0D, %al
        je      5f
        inc     %si
        jmp     4b
5:      movb    $0, (%si)               # SI: the blank before the arguments, or the CR

        # The child's tail: the rest of ours up to the CR, its leading blank
        # kept (the CR alone when there are no arguments).
        mov     $child_tail + 1, %di
        xor     %cx, %cx
        cmp     $0x0D, %al
        je      7f
        stosb
        inc     %cx
        inc     %si
6:      lodsb
        cmp     $0x0D, %al
        je      7f
        stosb
        inc     %cx
        jmp     6b
7:      mov     $0x0D, %al
        stosb
        mov     %cl, child_tail

        mov     %cs, %ax                # our empty environment's segment
        mov     $empty_environment, %bx
        mov     $4, %cl
        shr     %cl, %bx
        add     %ax, %bx
        mov     %bx, block_environment
        exec_child
        mov     $0x4CFE, %ax            # exit code when EXEC failed
        jc      8f
        mov     $0x4D, %ah              # the child's exit code
        int     $0x21
        mov     $0x4C, %ah
8:      int     $0x21

        exec_data
child_tail:     .space  128
                .space  256             # the stack
stack_top:
        # The environment: no strings, so the empty string that ends the
        # list comes first. A paragraph of its own, its segment found from
        # CS; the rest of the paragraph is zero as well.
        .balign 16
empty_environment:
        .space  16
image_end:

        .section .note.GNU-stack, "", @progbits
