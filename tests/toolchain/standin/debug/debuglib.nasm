; The NASM twin of DEBUGLIB.INC, line for line.
%macro print_text 1
        mov ah, 9
        mov dx, %1
        int 21h
%endmacro
segment code class=CODE align=16
;
;
print_digit:
        mov dl, al
        add dl, '0'
        mov ah, 2
        int 21h
        ret
;
;
