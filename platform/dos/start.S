# Start-up of a small-model DOS program built by GNU ld (see mz.ld): one
# code segment, one data segment DGROUP that holds the constants, data,
# .bss, the stack and the near heap, with DS = SS = ES.
#
# DOS enters at CS:IP = load segment:_start with DS = ES = PSP and SS:SP set
# from the header to DGROUP's stack. Nothing here may use a 32-bit register
# until the processor has been found to be a 386 or later.

        .code16
        .section .text.start, "ax", @progbits
        .globl  _start
_start:
        # A 386 or later? On the 8086 and 186 bits 12-15 of FLAGS are always
        # set; on the 286 in real mode they are always clear.
        pushf
        pop     %ax
        mov     %ax, %cx                # the FLAGS to put back
        and     $0x0FFF, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xF000, %ax
        cmp     $0xF000, %ax
        je      no_386
        mov     %cx, %ax
        or      $0x7000, %ax            # try to set IOPL and NT
        push    %ax
        popf
        pushf
        pop     %ax
        push    %cx
        popf
        test    $0x7000, %ax
        jz      no_386

        # DOS 3.0 or later: argument 0 is read from the environment.
        mov     $0x30, %ah
        int     $0x21
        cmp     $3, %al
        jb      old_dos

        # The block DOS gave must hold the PSP, the code and all of DGROUP
        # up to the top of the stack; the .bss is cleared below, so this is
        # checked before a byte of it is written.
        mov     %es, %bx
        movw    %es:2, %ax              # PSP:02h, the segment past our memory
        sub     %bx, %ax
        cmp     $program_paragraphs, %ax
        jb      no_room

        # Cut the block to just that (ES = PSP), so that the free memory
        # after it is a block of its own and EXEC has memory to give.
        mov     $program_paragraphs, %bx
        mov     $0x4A, %ah
        int     $0x21
        jc      no_room

        mov     %es, %dx                # keep the PSP segment
        mov     %cs, %ax
        add     $data_paragraph, %ax    # DGROUP follows the code: no relocation
        cli
        mov     %ax, %ss
        mov     $stack_top, %sp
        sti
        mov     %ax, %ds
        mov     %ax, %es
        cld

        # Clear the .bss but the storage written before it is read, and
        # paint the stack's guard (all of the stack in the measuring
        # build); both start and end on a double word (mz.ld).
        movzwl  %sp, %esp               # 32-bit addressing: high words zero
        mov     $bss_clear_start, %di
        mov     $bss_end, %cx
        sub     %di, %cx
        shr     $2, %cx
        xor     %eax, %eax
        rep stosl
        mov     $stack_bottom, %di
        mov     $stack_paint_top, %cx
        sub     %di, %cx
        shr     $2, %cx
        mov     $stack_paint, %eax
        imul    $0x01010101, %eax, %eax
        rep stosl

        mov     %dx, dos_psp_segment
        xor     %ebp, %ebp
        calll   dos_runtime_main        # gives the exit code in AL
        mov     $0x4C, %ah
        int     $0x21

# Messages of a start that cannot go on, in the code segment since DS is
# not set up yet. Each ends in CR LF and the '$' that function 09h needs.
no_386:
        mov     $msg_cpu, %si
        mov     $msg_cpu_end - msg_cpu, %di
        jmp     refuse
old_dos:
        mov     $msg_dos, %si
        mov     $msg_dos_end - msg_dos, %di
        jmp     refuse
no_room:
        mov     $msg_room, %si
        mov     $msg_room_end - msg_room, %di

# SI = message, DI = its length without the '$'. DOS 2 and later get it on
# standard error and the exit code 255; DOS 1 has neither, so there it goes
# to the screen through 09h and the program ends through INT 20h at PSP:0.
refuse:
        push    %cs
        pop     %ds
        mov     $0x30, %ah
        int     $0x21
        cmp     $2, %al
        jb      1f
        mov     %si, %dx
        mov     %di, %cx
        mov     $2, %bx
        mov     $0x40, %ah
        int     $0x21
        mov     $0x4CFF, %ax
        int     $0x21
1:      mov     %si, %dx
        mov     $0x09, %ah
        int     $0x21
        xor     %ax, %ax
        push    %es                     # still the PSP
        push    %ax
        lret

msg_cpu:        .ascii  "This program needs a 386 or later.\r\n"
msg_cpu_end:    .ascii  "$"
msg_dos:        .ascii  "This program needs DOS 3.0 or later.\r\n"
msg_dos_end:    .ascii  "$"
msg_room:       .ascii  "Not enough memory to run this program.\r\n"
msg_room_end:   .ascii  "$"

# The stub that makes the start prepared by process.cpp and ends the
# process: the first bytes of the code, so that at PSP:0100h, where DOS
# loaded them, they run in place with CS = PSP. dos_hand_over jumps to it
# with ES = PSP and DS:SI, CX the stub's data in DGROUP; it copies the data
# after itself, moves its stack after that, cuts the program's block to
# the end of that stack, and tries the paths of its data in turn until an
# EXEC succeeds; then, or when none does, it ends with its data's exit code.
# Offsets are the PSP segment's (the code's own plus 100h); DOS may lose
# every register but CS:IP across EXEC, so SP and the path are kept in the
# data.

# The data's layout (process.cpp, StubData), at its place in the stub. The
# fields are named by macros: a symbol set from another one that still
# depends on the code's length takes its value before the lengths of the
# jumps are settled.
stub_data = hand_over_stub_end - hand_over_stub + 0x100
#define stub_exit_code (stub_data + 0x00)
#define stub_saved_sp (stub_data + 0x02)
#define stub_trying (stub_data + 0x04)
#define stub_block (stub_data + 0x06)
#define stub_paths (stub_data + 0x14)

        .section .text.hand_over, "ax", @progbits
        .globl  hand_over_stub
hand_over_stub:
        cld
        mov     $stub_data, %di
        rep movsb
        mov     %es, %ax
        mov     %ax, %ds
        cli
        mov     %ax, %ss
        lea     stub_stack_bytes(%di), %sp
        sti
        mov     %di, %dx                # a DTA of our own, at the stack's bottom
        mov     $0x1A, %ah
        int     $0x21
        mov     %sp, %bx                # keep the block up to the stack's top
        add     $15, %bx
        shr     $4, %bx
        mov     $0x4A, %ah
        int     $0x21
        mov     $stub_paths, %si
1:      cmpb    $0, (%si)
        je      3f
        mov     %si, stub_trying
        mov     %sp, stub_saved_sp
        mov     %si, %dx
        mov     $stub_block, %bx
        mov     $0x4B00, %ax
        int     $0x21
        mov     %cs, %bx                # moves keep the carry flag
        cli
        mov     %bx, %ss
        mov     %cs:stub_saved_sp, %sp
        sti
        mov     %bx, %ds
        mov     %bx, %es
        cld
        jnc     3f
        mov     stub_trying, %si        # the next path
2:      lodsb
        test    %al, %al
        jnz     2b
        jmp     1b
3:      mov     stub_exit_code, %al
        mov     $0x4C, %ah
        int     $0x21
hand_over_stub_end:

# Room for what DOS pushes on an INT 21h, and for interrupt handlers while
# the stub runs; the DTA's 128 bytes lie in its lower half.
stub_stack_bytes = 256

# void dos_hand_over(const void* data, uint16_t bytes), in EAX and EDX.
# The stub's code must be where DOS loaded it: mz.ld puts it first.
        .section .text.dos_hand_over, "ax", @progbits
        .globl  dos_hand_over
dos_hand_over:
        mov     %ax, %si
        mov     %dx, %cx
        mov     dos_psp_segment, %es
        push    %es
        push    $hand_over_stub + 0x100
        lret

# void dos_int21(Registers& r), the record's offset in EAX (int21.h).
# Loads AX, BX, CX, DX, SI, DI and ES from the record, calls INT 21h and
# stores them back with the carry flag; ES is DS again afterwards. BP
# addresses the record, through SS, which is DS. The 32-bit halves of the
# registers the compiled code keeps are saved whole.
        .section .text.dos_int21, "ax", @progbits
        .globl  dos_int21
dos_int21:
        push    %ebp
        push    %ebx
        push    %esi
        push    %edi
        push    %ax                     # the record, for after the call
        mov     %ax, %bp
        mov     12(%bp), %es
        mov     (%bp), %ax
        mov     2(%bp), %bx
        mov     4(%bp), %cx
        mov     6(%bp), %dx
        mov     8(%bp), %si
        mov     10(%bp), %di
        int     $0x21
        pop     %bp                     # moves and pops keep the flags
        mov     %ax, (%bp)
        mov     %bx, 2(%bp)
        mov     %cx, 4(%bp)
        mov     %dx, 6(%bp)
        mov     %si, 8(%bp)
        mov     %di, 10(%bp)
        mov     %es, 12(%bp)
        setc    14(%bp)
        push    %ds
        pop     %es
        pop     %edi
        pop     %esi
        pop     %ebx
        pop     %ebp
        retl

        .section .note.GNU-stack, "", @progbits
