; Reads standard input the way its first parameter names and writes back what it got:
;   a  a line by INT 21h function 0Ah (room for 20), then "[line]"
;   1  characters by function 01h up to a ".", then "<characters>"
;   8  characters by function 08h up to a ".", then "<characters>"
;   r  function 3Fh on handle 0, 40 bytes at most, then "{bytes}" and the count
;   k  two keys by INT 16h function 00h, then their scan codes and characters in hexadecimal
;   b  polls function 0Bh until a character waits, then reads it by function 08h: "(c)"
;   p  polls INT 16h function 01h until a key waits, then takes it by function 00h: "(c)"
%include "dos.inc"
        bits 16
        org 100h
        cld
        mov     al, [82h]
        cmp     al, 'a'
        je      line
        cmp     al, '1'
        je      characters
        cmp     al, '8'
        je      characters
        cmp     al, 'r'
        je      read
        cmp     al, 'k'
        je      keys
        cmp     al, 'b'
        je      poll_dos
        cmp     al, 'p'
        je      poll_bios
        mov     ax, 4C01h
        int     21h

line:   mov     ah, 0Ah
        mov     dx, buffer
        int     21h
        PRINT   "["
        mov     dx, buffer + 2
        xor     cx, cx
        mov     cl, [buffer + 1]
        call    print_n
        PRINTLN "]"
        jmp     finish

characters:
        mov     ah, [82h]
        sub     ah, '0'                 ; 1 or 8
        mov     di, got
.next:  push    ax
        int     21h
        stosb
        cmp     al, '.'
        pop     ax
        jne     .next
        mov     byte [di], 0
        PRINT   CR, LF, "<"
        mov     si, got
        call    print_z
        PRINTLN ">"
        jmp     finish

read:   mov     ah, 3Fh
        xor     bx, bx
        mov     cx, 40
        mov     dx, got
        int     21h
        jc      finish
        push    ax
        PRINT   "{"
        pop     cx
        push    cx
        mov     dx, got
        call    print_n
        PRINT   "}"
        pop     ax
        call    print_dec
        call    print_crlf
        jmp     finish

keys:   mov     cx, 2
.next:  push    cx
        xor     ah, ah
        int     16h
        call    print_hex_word
        PRINT   " "
        pop     cx
        loop    .next
        call    print_crlf
        jmp     finish

poll_dos:
        mov     ah, 0Bh
        int     21h
        test    al, al
        jz      poll_dos
        mov     ah, 08h
        int     21h
        jmp     show_polled

poll_bios:
        mov     ah, 01h
        int     16h
        jz      poll_bios
        xor     ah, ah
        int     16h

show_polled:
        push    ax
        PRINT   "("
        pop     dx
        mov     ah, 02h
        int     21h
        PRINTLN ")"
        jmp     finish

finish: mov     ax, 4C00h
        int     21h

; Writes AX as four hexadecimal digits.
print_hex_word:
        mov     cx, 4
.digit: rol     ax, 4
        push    ax
        and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .put
        add     al, 7
.put:   mov     dl, al
        mov     ah, 02h
        int     21h
        pop     ax
        loop    .digit
        ret

%include "dosio.inc"

buffer: db 20, 0
        times 22 db 0
got:    times 100 db 0
