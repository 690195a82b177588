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
        .text
        .globl  _start
_start:
        mov     $stack_top, %sp
        mov     $((image_end - _start + 0x100 + 15) / 16), %bx
        mov     $0x4A, %ah              # give back all memory past our end
        int     $0x21

        mov     $0x81, %si              # the command tail
        call    skip_blanks
        mov     %si, file_name
        call    end_word
        call    skip_blanks
        mov     %si, program_name
        call    end_word                # SI: the arguments, or the NUL at the end

        # The child's tail: a blank and the rest of ours up to the CR, or
        # nothing when there are no arguments.
        mov     $child_tail + 1, %di
        xor     %cx, %cx
        cmpb    $0, (%si)
        je      1f
        mov     $' ', %al
        stosb
        inc     %cx
1:      lodsb
        cmp     $0x0D, %al
        je      2f
        test    %al, %al
        je      2f
        stosb
        inc     %cx
        jmp     1b
2:      mov     $0x0D, %al
        stosb
        mov     %cl, child_tail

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

skip_blanks:                            # SI past blanks and tabs
        cmpb    $' ', (%si)
        je      1f
        cmpb    $9, (%si)
        jne     2f
1:      inc     %si
        jmp     skip_blanks
2:      ret

end_word:                               # a NUL at the end of the word, and SI
        mov     (%si), %al              # past it; at the CR SI stays on the NUL
        cmp     $' ', %al
        je      1f
        cmp     $9, %al
        je      1f
        cmp     $0x0D, %al
        je      2f
        inc     %si
        jmp     end_word
1:      movb    $0, (%si)
        inc     %si
        ret
2:      movb    $0, (%si)
        ret

        exec_data
file_name:      .word   0
saved_stderr:   .word   0
child_tail:     .space  128
                .space  256             # the stack
stack_top:
image_end:

        .section .note.GNU-stack, "", @progbits
