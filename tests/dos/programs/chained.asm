; Hooks INT 21h with a handler of its own that counts the calls and jumps on to DOS's old entry,
; as resident programs and debuggers do; through it, prints a line, fails to open a missing file
; (DOS's carry and error code must come back through the hook), and then waits with HLT for four
; ticks of INT 1Ch, hooked too. Ends with the number of INT 21h calls the hook saw.
%include "dos.inc"
        bits 16
        org 100h
        cld
        mov     ax, 3521h
        int     21h
        mov     [old21], bx
        mov     [old21 + 2], es
        mov     ax, 351Ch
        int     21h
        mov     [old1c], bx
        mov     [old1c + 2], es
        mov     dx, hook21
        mov     ax, 2521h
        int     21h
        mov     dx, hook1c
        mov     ax, 251Ch
        int     21h

        mov     dx, line
        mov     ah, 09h
        int     21h
        mov     dx, missing
        mov     ax, 3D00h
        int     21h
        jnc     .ticks
        cmp     ax, 2
        jne     .ticks
        mov     dx, failed
        mov     ah, 09h
        int     21h
.ticks: sti
.wait:  hlt
        cmp     word [ticks], 4
        jb      .wait
        mov     dx, ticked
        mov     ah, 09h
        int     21h

        push    ds
        lds     dx, [old1c]
        mov     ax, 251Ch
        int     21h
        pop     ds
        push    ds
        lds     dx, [old21]
        mov     ax, 2521h
        int     21h
        pop     ds
        mov     al, [calls]
        mov     ah, 4Ch
        int     21h

hook21: inc     byte [cs:calls]
        jmp     far [cs:old21]
hook1c: inc     word [cs:ticks]
        jmp     far [cs:old1c]

old21:  dd 0
old1c:  dd 0
calls:  db 0
ticks:  dw 0
line:   db "through the hook", 13, 10, "$"
missing: db "NOFILE.TXT", 0
failed: db "error 2 came back", 13, 10, "$"
ticked: db "ticks came", 13, 10, "$"
