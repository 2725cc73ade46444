; Greets through INT 21h function 09h and ends with return code 0.
        bits 16
        org 100h
        mov     ah, 09h
        mov     dx, greeting
        int     21h
        mov     ax, 4C00h
        int     21h
greeting: db "Hello, world!", 13, 10, "$"
