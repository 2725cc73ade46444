; Writes "Hi!" and a line end through the way its first parameter names:
;   2  INT 21h function 02h       6  function 06h        9  function 09h
;   h  function 40h, handle 1     e  function 40h, handle 2 (standard error)
;   t  INT 10h function 0Eh       v  straight into video memory at B800:0000 (row 2)
;   a  INT 10h function 09h (attribute 1Eh) at row 1, column 5
;   r  Russian text, "Привет" in code page 866, through function 09h
%include "dos.inc"
        bits 16
        org 100h
        mov     al, [80h]               ; no parameter: nothing to do
        test    al, al
        jz      done
        mov     al, [82h]
        mov     si, text
        cmp     al, '2'
        je      by_02
        cmp     al, '6'
        je      by_06
        cmp     al, '9'
        je      by_09
        cmp     al, 'h'
        je      by_handle1
        cmp     al, 'e'
        je      by_handle2
        cmp     al, 't'
        je      by_teletype
        cmp     al, 'v'
        je      by_video
        cmp     al, 'a'
        je      by_attribute
        cmp     al, 'r'
        je      by_russian
done:   mov     ax, 4C00h
        int     21h

by_02:  lodsb
        cmp     al, '$'
        je      done
        mov     dl, al
        mov     ah, 02h
        int     21h
        jmp     by_02
by_06:  lodsb
        cmp     al, '$'
        je      done
        mov     dl, al
        mov     ah, 06h
        int     21h
        jmp     by_06
by_09:  mov     dx, text
        mov     ah, 09h
        int     21h
        jmp     done
by_handle1:
        mov     bx, 1
        jmp     by_handle
by_handle2:
        mov     bx, 2
by_handle:
        mov     dx, text
        mov     cx, text_size
        mov     ah, 40h
        int     21h
        jmp     done
by_teletype:
        lodsb
        cmp     al, '$'
        je      done
        mov     ah, 0Eh
        xor     bh, bh
        int     10h
        jmp     by_teletype
by_video:
        mov     ax, 0B800h
        mov     es, ax
        mov     di, 2 * 160
        mov     ah, 4Fh                 ; white on red
.next:  lodsb
        cmp     al, '$'
        je      done
        cmp     al, ' '
        jb      .next
        stosw
        jmp     .next
by_attribute:
        mov     ah, 02h                 ; the cursor to row 1, column 5
        xor     bh, bh
        mov     dx, 0105h
        int     10h
        mov     ax, 0948h               ; 'H'
        mov     bx, 001Eh               ; yellow on blue
        mov     cx, 3
        int     10h
        jmp     done
by_russian:
        mov     dx, russian
        mov     ah, 09h
        int     21h
        jmp     done

text:   db "Hi!", CR, LF, "$"
text_size equ $ - text - 1
russian: db 8Fh, 0E0h, 0A8h, 0A2h, 0A5h, 0E2h, CR, LF, "$"
