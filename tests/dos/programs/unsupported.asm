; Uses what the machine does not offer, as its first parameter names:
;   5  INT 21h function 5Ch (record locking)   m  INT 33h (the mouse)
;   g  INT 10h mode 13h (320x200 graphics)      p  IN AL, 61h (a port)
;   f  FLD (an 8087 instruction)                d  a division by zero
;   x  an invalid instruction (0Fh 0FFh)        k  INT 16h function 05h (stuffing a key)
; Before that it prints "before", so a test sees what it wrote is kept.
        bits 16
        org 100h
        mov     ah, 09h
        mov     dx, before
        int     21h
        mov     al, [82h]
        cmp     al, '5'
        je      by_lock
        cmp     al, 'm'
        je      mouse
        cmp     al, 'g'
        je      graphics
        cmp     al, 'p'
        je      port
        cmp     al, 'f'
        je      by_float
        cmp     al, 'd'
        je      divide
        cmp     al, 'x'
        je      invalid
        cmp     al, 'k'
        je      stuff
        mov     ax, 4C00h
        int     21h
by_lock: mov     ax, 5C00h
        int     21h
        jmp     $
mouse:  xor     ax, ax
        int     33h
        jmp     $
graphics:
        mov     ax, 0013h
        int     10h
        jmp     $
port:   in      al, 61h
        jmp     $
by_float: fld     dword [one]
        jmp     $
divide: mov     ax, 10
        xor     bl, bl
        div     bl
        jmp     $
invalid:
        db      0Fh, 0FFh
        jmp     $
stuff:  mov     ah, 05h
        mov     cx, 1C0Dh
        int     16h
        jmp     $
before: db "before", 13, 10, "$"
one:    dd 1.0
