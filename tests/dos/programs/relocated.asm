; An .EXE in four segments (code, more code, data, stack) whose segment references DOS must
; relocate: the data segment loaded into DS, a direct far call, and a far pointer in the data. It
; also checks that SS:SP are those of its header, and ends with return code 3.
        bits 16
        section header start=0 vstart=0
        db 'MZ'
        dw (image_size + header_size) % 512
        dw (image_size + header_size + 511) / 512
        dw 3                            ; relocations
        dw header_size / 16
        dw 0                            ; needed beyond the image
        dw 0FFFFh                       ; wanted beyond the image
        dw stack_paragraph              ; SS, relative to the image
        dw stack_size                   ; SP
        dw 0                            ; checksum
        dw start                        ; IP
        dw 0                            ; CS, relative to the image
        dw 1Ch                          ; the relocation table
        dw 0                            ; overlay
        dw load_data + 1, 0             ; the table: offset, segment
        dw far_call + 3, 0
        dw far_pointer + 2, data_paragraph
        times 48 - ($ - $$) db 0
header_size equ 48

        section code follows=header vstart=0
code_start:
start:
load_data:
        mov     ax, data_paragraph
        mov     ds, ax
        mov     dx, first
        mov     ah, 09h
        int     21h
far_call:
        call    second_paragraph:second
        call    far [far_pointer]
        mov     ax, ss                  ; the stack segment follows the data
        mov     bx, ds
        sub     ax, bx
        cmp     ax, data_paragraphs
        jne     .wrong
        cmp     sp, stack_size
        jne     .wrong
        mov     dx, stack_ok
        mov     ah, 09h
        int     21h
.wrong: mov     ax, 4C03h
        int     21h
code_end:

        section code2 follows=code align=16 vstart=0
code2_start:
second: mov     dx, in_second
        mov     ah, 09h
        int     21h
        retf
third:  mov     dx, through_pointer
        mov     ah, 09h
        int     21h
        retf
code2_end:

        section data follows=code2 align=16 vstart=0
data_start:
first:  db "data found", 13, 10, "$"
in_second: db "far call", 13, 10, "$"
through_pointer: db "far pointer", 13, 10, "$"
stack_ok: db "stack as in the header", 13, 10, "$"
far_pointer: dw third, second_paragraph
data_end:

        section stack follows=data align=16 vstart=0
stack_start:
        times 256 db 0
stack_end:

code_paragraphs equ (code_end - code_start + 15) / 16
second_paragraph equ code_paragraphs
data_paragraph equ second_paragraph + (code2_end - code2_start + 15) / 16
data_paragraphs equ (data_end - data_start + 15) / 16
stack_paragraph equ data_paragraph + data_paragraphs
stack_size equ stack_end - stack_start
image_size equ stack_paragraph * 16 + stack_size
