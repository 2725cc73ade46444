; Never ends: a tight loop, as a program with a missing exit condition runs.
        bits 16
        org 100h
        mov     ah, 09h
        mov     dx, text
        int     21h
again:  inc     ax
        jmp     again
text:   db "looping", 13, 10, "$"
