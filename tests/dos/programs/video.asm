; Writes on the screen straight into video memory and through INT 10h, and reads it back through
; INT 10h function 08h: "XY" in white on blue at row 3 by video memory, "Z" by function 09h at
; row 3, column 2 in yellow on black, then the cursor left at row 4, column 7. Prints "read back"
; on standard output when function 08h finds what was written, and "video mode 3" when function
; 0Fh reports it.
%include "dos.inc"
        bits 16
        org 100h
        cld
        mov     ax, 0003h               ; text mode 3, cleared
        int     10h
        mov     ax, 0B800h
        mov     es, ax
        mov     di, 3 * 160
        mov     ax, 1F58h               ; 'X'
        stosw
        mov     ax, 1F59h               ; 'Y'
        stosw
        push    ds
        pop     es
        mov     ah, 02h
        xor     bh, bh
        mov     dx, 0302h
        int     10h
        mov     ax, 095Ah               ; 'Z'
        mov     bx, 000Eh
        mov     cx, 1
        int     10h
        mov     ah, 02h                 ; read back the 'Y' written to video memory
        mov     dx, 0301h
        int     10h
        mov     ah, 08h
        int     10h
        cmp     ax, 1F59h
        jne     .mode
        PRINTLN "read back"
.mode:  mov     ah, 0Fh
        int     10h
        cmp     ax, 5003h
        jne     .cursor
        PRINTLN "video mode 3"
.cursor:
        mov     ah, 02h
        xor     bh, bh
        mov     dx, 0407h
        int     10h
        mov     ax, 4C00h
        int     21h

%include "dosio.inc"
