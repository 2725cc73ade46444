; Copies 32 KB a byte at a time with LODSB and STOSB into the next 64 KB, 300 times: four
; instructions a byte, about 39 million in all.
        bits 16
        org 100h
        cld
        mov     ax, ds
        add     ax, 1000h
        mov     es, ax
        mov     bx, 300
round:  xor     si, si
        xor     di, di
        mov     cx, 32768
copy:   lodsb
        stosb
        dec     cx
        jnz     copy
        dec     bx
        jnz     round
        mov     ax, 4C00h
        int     21h
