; The NASM twin of DEBUGEXE.ASM, line for line (see prepare.py).
;
;
%include "debuglib.nasm"
segment stseg stack class=STACK align=16
        resw 80h
;
segment data class=DATA align=16
greeting db 'Sum: $'
numbers  dw 1, 2, 2, 4
total    dw 0
big      dd 12345678h
flag     resb 1
;
segment code
;
start:  mov ax, data
        mov ds, ax
        xor ax, ax
        mov cx, 4
        mov si, numbers
add_next:
        add ax, [si]
        add si, 2
        loop add_next
        mov [total], ax
        print_text greeting
        call print_digit
        mov byte [flag], 1
        mov ax, 4C00h
        int 21h
;
;
