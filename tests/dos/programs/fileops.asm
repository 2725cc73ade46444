; One file operation a run, named by its parameters "OP NAME [NAME2]":
;   c  create NAME and write "data from DOS" and a line end     r  open NAME, print what it holds
;   a  open NAME to read and write, append "more" and a line end t  cut NAME after 4 bytes
;   s  print NAME's last 4 bytes and the file pointer           d  delete NAME
;   n  rename NAME to NAME2                                      o  open NAME with access code 7
;   l  list the files and folders matching NAME, one a line     m  make NAME the current folder,
;      ("<DIR>" after a folder)                                    print it and create IN.TXT there
; A failing call prints "error N" (DOS's code, decimal) and ends with that return code.
%include "dos.inc"
        bits 16
        org 100h
        cld
        call    copy_tail
        mov     si, tail
        call    skip_blanks
        lodsb
        mov     [op], al
        call    skip_blanks
        mov     di, name1
        call    copy_name
        call    skip_blanks
        mov     di, name2
        call    copy_name
        mov     al, [op]
        mov     bx, ops
.find:  cmp     byte [bx], 0
        je      bad
        cmp     [bx], al
        je      .go
        add     bx, 3
        jmp     .find
.go:    jmp     [bx + 1]
bad:    mov     ax, 4CFFh
        int     21h

ops:    db 'c'
        dw do_create
        db 'r'
        dw do_read
        db 'a'
        dw do_append
        db 't'
        dw do_cut
        db 's'
        dw do_tail
        db 'd'
        dw do_delete
        db 'n'
        dw do_rename
        db 'o'
        dw do_open7
        db 'l'
        dw do_list
        db 'm'
        dw do_chdir
        db 0

; Prints "error N" for the code in AX and ends with it.
fail:   push    ax
        PRINT   "error "
        pop     ax
        push    ax
        call    print_dec
        call    print_crlf
        pop     ax
        mov     ah, 4Ch
        int     21h
ok:     mov     ax, 4C00h
        int     21h

do_create:
        mov     dx, name1
        xor     cx, cx
        mov     ah, 3Ch
        int     21h
        jc      fail
        mov     bx, ax
        mov     dx, data
        mov     cx, data_size
        mov     ah, 40h
        int     21h
        jc      fail
        mov     ah, 3Eh
        int     21h
        jc      fail
        jmp     ok

do_read:
        mov     dx, name1
        mov     ax, 3D00h
        int     21h
        jc      fail
        mov     bx, ax
        mov     dx, buffer
        mov     cx, 200
        mov     ah, 3Fh
        int     21h
        jc      fail
        mov     cx, ax
        call    print_n
        mov     ah, 3Eh
        int     21h
        jmp     ok

do_append:
        mov     dx, name1
        mov     ax, 3D02h
        int     21h
        jc      fail
        mov     bx, ax
        xor     cx, cx
        xor     dx, dx
        mov     ax, 4202h
        int     21h
        jc      fail
        mov     dx, more
        mov     cx, more_size
        mov     ah, 40h
        int     21h
        jc      fail
        mov     ah, 3Eh
        int     21h
        jmp     ok

do_cut: mov     dx, name1
        mov     ax, 3D01h
        int     21h
        jc      fail
        mov     bx, ax
        xor     cx, cx
        mov     dx, 4
        mov     ax, 4200h
        int     21h
        jc      fail
        xor     cx, cx                  ; writing nothing cuts the file here
        mov     ah, 40h
        int     21h
        jc      fail
        mov     ah, 3Eh
        int     21h
        jmp     ok

do_tail:
        mov     dx, name1
        mov     ax, 3D00h
        int     21h
        jc      fail
        mov     bx, ax
        mov     cx, 0FFFFh
        mov     dx, -4
        mov     ax, 4202h
        int     21h
        jc      fail
        push    ax
        mov     dx, buffer
        mov     cx, 4
        mov     ah, 3Fh
        int     21h
        jc      fail
        mov     dx, buffer
        mov     cx, ax
        call    print_n
        PRINT   " at "
        pop     ax
        call    print_dec
        call    print_crlf
        jmp     ok

do_delete:
        mov     dx, name1
        mov     ah, 41h
        int     21h
        jc      fail
        jmp     ok

do_rename:
        mov     dx, name1
        mov     di, name2
        mov     ah, 56h
        int     21h
        jc      fail
        jmp     ok

do_open7:
        mov     dx, name1
        mov     ax, 3D07h
        int     21h
        jc      fail
        jmp     ok

do_list:
        mov     dx, area
        mov     ah, 1Ah
        int     21h
        mov     dx, name1
        mov     cx, 10h
        mov     ah, 4Eh
        int     21h
        jc      fail
.entry: mov     si, area + 1Eh
        call    print_z
        test    byte [area + 15h], 10h
        jz      .line
        PRINT   " <DIR>"
.line:  call    print_crlf
        mov     ah, 4Fh
        int     21h
        jnc     .entry
        cmp     ax, 12h                 ; no more files
        jne     fail
        jmp     ok

do_chdir:
        mov     dx, name1
        mov     ah, 3Bh
        int     21h
        jc      fail
        mov     si, buffer
        xor     dl, dl
        mov     ah, 47h
        int     21h
        jc      fail
        PRINT   "C:\"
        call    print_z
        call    print_crlf
        mov     dx, in_name
        xor     cx, cx
        mov     ah, 3Ch
        int     21h
        jc      fail
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        jmp     ok

%include "dosio.inc"

data:   db "data from DOS", CR, LF
data_size equ $ - data
more:   db "more", CR, LF
more_size equ $ - more
in_name: db "IN.TXT", 0
op:     db 0
name1:  times 80 db 0
name2:  times 80 db 0
area:   times 43 db 0
buffer: times 210 db 0
