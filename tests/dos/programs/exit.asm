; Ends the way its first parameter names, with a return code from the second character:
;   c  INT 21h function 4Ch with the code in AL (a digit: "c7" gives 7; "cz" gives 200)
;   0  function 00h          i  INT 20h          r  RET to the PSP's INT 20h
        bits 16
        org 100h
        mov     al, [82h]
        cmp     al, 'c'
        je      by_4c
        cmp     al, '0'
        je      by_00
        cmp     al, 'i'
        je      by_20
        ret
by_4c:  mov     al, [83h]
        sub     al, '0'
        cmp     byte [83h], 'z'
        jne     .code
        mov     al, 200
.code:  mov     ah, 4Ch
        int     21h
by_00:  xor     ah, ah
        int     21h
by_20:  int     20h
