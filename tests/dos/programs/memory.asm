; DOS's memory functions, each step printed as "name: result", where the result is "ok" or
; "error N" (and BX when DOS gives the largest block):
;   a .COM program has all the memory, so asking for more fails; it gives back all but 64 KB,
;   takes a block, writes and reads it back, takes all that is left, fails to take one paragraph
;   more, frees its blocks, fails to free a block that is none, and fails to grow past all memory.
; Each step's name is printed before its call: printing changes the carry flag.
%include "dos.inc"
        bits 16
        org 100h
        cld
        PRINT   "all taken: "
        mov     bx, 0FFFFh
        mov     ah, 48h
        int     21h
        call    show_bx

        PRINT   "shrink: "
        mov     bx, 1000h               ; keep 64 KB
        mov     ah, 4Ah
        int     21h
        call    show

        PRINT   "take 4 KB: "
        mov     bx, 100h
        mov     ah, 48h
        int     21h
        mov     [block1], ax
        call    show
        mov     es, [block1]
        mov     byte [es:0FFFh], 5Ah
        cmp     byte [es:0FFFh], 5Ah
        push    ds
        pop     es
        jne     broken
        PRINTLN "written: ok"

        PRINT   "ask too much: "
        mov     bx, 0FFFFh
        mov     ah, 48h
        int     21h
        mov     [largest], bx
        call    show_bx
        PRINT   "take the rest: "
        mov     bx, [largest]
        mov     ah, 48h
        int     21h
        mov     [block2], ax
        call    show
        PRINT   "one more: "
        mov     bx, 1
        mov     ah, 48h
        int     21h
        call    show_bx

        PRINT   "free the rest: "
        mov     es, [block2]
        mov     ah, 49h
        int     21h
        call    show
        PRINT   "free 4 KB: "
        mov     es, [block1]
        mov     ah, 49h
        int     21h
        call    show
        PRINT   "free no block: "
        mov     ax, 1234h
        mov     es, ax
        mov     ah, 49h
        int     21h
        call    show

        PRINT   "grow: "
        push    cs
        pop     es
        mov     bx, 0FFFFh
        mov     ah, 4Ah
        int     21h
        call    show_bx
        mov     ax, 4C00h
        int     21h
broken: mov     ax, 4C01h
        int     21h

; "ok", or "error N" for the code in AX.
show:   jc      .error
        PRINTLN "ok"
        ret
.error: push    ax
        PRINT   "error "
        pop     ax
        call    print_dec
        call    print_crlf
        ret

; As show, and on an error also BX, the largest block.
show_bx:
        jnc     show
        push    ax
        PRINT   "error "
        pop     ax
        call    print_dec
        PRINT   ", largest "
        mov     ax, bx
        call    print_dec
        call    print_crlf
        ret

%include "dosio.inc"

block1: dw 0
block2: dw 0
largest: dw 0
