;@program DEBUGCOM
; A .COM program for the debugger's tests: data among the code, and a loop.
.model tiny
.code
        org 100h
start:  jmp short begin
stars   db 3
star    db '*'
begin:  mov cl, stars
        xor ch, ch
again:  mov dl, star
        mov ah, 2
        int 21h
        loop again
        mov ax, 4C00h
        int 21h
end start
