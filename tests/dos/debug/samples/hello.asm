.model small
.stack 100h
include io.inc
.data
msg     db 'Hi$'
count   dw 3
.code
start:  mov ax, @data
        mov ds, ax
        print msg
        call newline
        mov ax, 4C00h
        int 21h
end start
