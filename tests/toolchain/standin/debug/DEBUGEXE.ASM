;@program DEBUGEXE
; The debugger's test program: variables, a loop, and a procedure and a macro
; from an INCLUDE file.
include DEBUGLIB.INC
stseg   segment stack 'STACK'
        dw 80h dup(?)
stseg   ends
data    segment 'DATA'
greeting db 'Sum: $'
numbers  dw 1, 2, 2, 4
total    dw 0
big      dd 12345678h
flag     db ?
data    ends
code    segment 'CODE'
        assume cs:code, ds:data, ss:stseg
start:  mov ax, data
        mov ds, ax
        xor ax, ax
        mov cx, 4
        mov si, offset numbers
add_next:
        add ax, [si]
        add si, 2
        loop add_next
        mov total, ax
        print_text greeting
        call print_digit
        mov flag, 1
        mov ax, 4C00h
        int 21h
code    ends
end start
