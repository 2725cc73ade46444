; The NASM twin of DEBUGCOM.ASM, line for line.
;
;
segment _TEXT class=CODE
        resb 100h
start:  jmp short begin
stars   db 3
star    db '*'
begin:  mov cl, [stars]
        xor ch, ch
again:  mov dl, [star]
        mov ah, 2
        int 21h
        loop again
        mov ax, 4C00h
        int 21h
;
