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
        exec_start
        exec_take_program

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

        exec_routines

        exec_data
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
