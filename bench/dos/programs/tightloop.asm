; A tight loop of DEC and JNZ: 300 times 50000 rounds, about 30 million instructions.
        bits 16
        org 100h
        mov     cx, 300
outer:  mov     dx, 50000
inner:  dec     dx
        jnz     inner
        loop    outer
        mov     ax, 4C00h
        int     21h
