; Shows what DOS gave it: the command tail, the two file control blocks parsed from the first two
; parameters (drive number and eleven name characters), AX at entry (FF for a drive that is not
; there), and the program's path from the end of the environment.
%include "dos.inc"
        bits 16
        org 100h
        cld
        mov     [entry_ax], ax
        call    copy_tail
        PRINT   "tail=["
        mov     si, tail
        call    print_z
        PRINTLN "]"
        PRINT   "fcb1="
        mov     si, 5Ch
        call    print_fcb
        PRINT   "fcb2="
        mov     si, 6Ch
        call    print_fcb
        PRINT   "ax="
        mov     ax, [entry_ax]
        call    print_dec
        call    print_crlf
        ; The environment's strings end with an empty one; a count and the path follow.
        mov     es, [2Ch]
        xor     di, di
        xor     al, al
.skip:  cmp     byte [es:di], 0
        je      .path
        mov     cx, 0FFFFh
        repne   scasb
        jmp     .skip
.path:  add     di, 3
        PRINT   "path="
        mov     si, path
.copy:  mov     al, [es:di]
        mov     [si], al
        inc     si
        inc     di
        test    al, al
        jnz     .copy
        push    ds
        pop     es
        mov     si, path
        call    print_z
        call    print_crlf
        mov     ax, 4C00h
        int     21h

; Prints the drive number and the eleven characters of the FCB at SI.
print_fcb:
        xor     ax, ax
        mov     al, [si]
        call    print_dec
        PRINT   ":"
        inc     si
        mov     dx, si
        mov     cx, 11
        call    print_n
        call    print_crlf
        ret

%include "dosio.inc"

entry_ax: dw 0
path:   times 80 db 0
