; Divisions a real processor refuses with a divide error, which must end the program that way and
; never trap the machine's host, as its first parameter names them:
;   w  IDIV of DX:AX = 80000000h by -1 in a register      m  the same, -1 in memory ([BX+SI+2])
;   d  IDIV of EDX:EAX = 8000000000000000h by -1 at [EBX+ESI*2+4] (32-bit operand and address)
;   s  the same, -1 in memory through an SS: override      a  AAM with a base of 0
;   b  IDIV of AX = -32768 by -1 in a byte register         2  IDIV of DX:AX = 80000000h by 2
; (No quotient of the most negative dividend fits: a real processor refuses every divisor.)
        bits 16
        org 100h
        mov     al, [82h]
        mov     dx, 8000h
        xor     bx, bx
        cmp     al, 'w'
        je      by_register
        cmp     al, 'm'
        je      by_memory
        cmp     al, 'd'
        je      by_doubleword
        cmp     al, 's'
        je      by_stack_segment
        cmp     al, 'a'
        je      by_aam
        cmp     al, 'b'
        je      by_byte
        cmp     al, '2'
        je      by_two
        mov     ax, 4C01h
        int     21h
by_register:
        xor     ax, ax
        mov     cx, -1
        idiv    cx
        jmp     $
by_memory:
        xor     ax, ax
        mov     si, minus_one - 2
        idiv    word [bx + si + 2]
        jmp     $
by_doubleword:
        xor     eax, eax
        mov     edx, 80000000h
        xor     ebx, ebx
        mov     bx, minus_one - 4 - 2
        mov     esi, 1
        idiv    dword [ebx + esi*2 + 4]
        jmp     $
by_stack_segment:
        xor     ax, ax
        mov     bx, minus_one
        idiv    word [ss:bx]
        jmp     $
by_aam: mov     al, 7
        aam     0
        jmp     $
by_byte:
        mov     ax, -32768
        mov     cl, -1
        idiv    cl
        jmp     $
by_two: xor     ax, ax
        mov     cx, 2
        idiv    cx
        jmp     $
minus_one: dd -1
