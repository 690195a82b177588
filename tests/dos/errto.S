# ERRTO.COM: runs a program with its standard error going to a file, which
# DOSBox's shell cannot do (it has no "2>").
#
#   ERRTO FILE PROGRAM [ARGUMENTS]
#
# PROGRAM is a full file name (.COM or .EXE, no PATH search); it gets
# " ARGUMENTS" as its command tail. ERRTO ends with the program's exit code,
# or 254 when the file cannot be created or the program cannot be started.
# Plain 8086 code, a .COM: CS = DS = ES = SS = PSP, the code at 100h.

#include "tests/dos/exec.inc"

        .code16
        exec_start
        exec_take_file
        exec_take_program

        mov     file_name, %dx          # create the file: handle h
        xor     %cx, %cx
        mov     $0x3C, %ah
        int     $0x21
        jc      failed
        mov     %ax, %bx
        push    %bx
        mov     $0x45, %ah              # saved = duplicate of handle 2
        mov     $2, %bx
        int     $0x21
        pop     %bx
        jc      failed
        mov     %ax, saved_stderr
        mov     $2, %cx                 # handle 2 now writes to h
        mov     $0x46, %ah
        int     $0x21
        jc      failed
        mov     $0x3E, %ah              # close h, handle 2 keeps the file
        int     $0x21

        exec_child
        mov     $254, %dl               # exit code when EXEC failed
        jc      restore
        mov     $0x4D, %ah              # the child's exit code
        int     $0x21
        mov     %al, %dl

restore:
        push    %dx
        mov     saved_stderr, %bx       # handle 2 back as it was
        mov     $2, %cx
        mov     $0x46, %ah
        int     $0x21
        mov     $0x3E, %ah
        int     $0x21
        pop     %ax
        mov     $0x4C, %ah
        int     $0x21

failed:
        mov     $0x4CFE, %ax
        int     $0x21

        exec_routines

        exec_data
saved_stderr:   .word   0
                .space  256             # the stack
stack_top:
image_end:

        .section .note.GNU-stack, "", @progbits
