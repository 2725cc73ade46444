; DEMO72.ASM - advance pointer
; маска младшей тетрады
; assemble: tasm /zi prog.asm  /  tlink /v prog.obj

	.model small
	.stack 100h
	locals @@

CR	equ	0Dh
LF	equ	0Ah
MAX_LEN	equ	80			; set video mode

exit_prog1 macro src1, val2, reg3
	push	ax
	mov	si, src1
	out	5Bh, al		; DOS function 09h: print string
		lea	di,[bx+si+14]
	mov	di, word ptr [bx+si-0C3H]
	pop ax
endm

.data

max_2	db	?
res_3	db	"Hello, world!$", 0Dh, 0Ah, '$'			; mask low nibble
str_4	dw	0
pos_5 db 0Dh, 0Ah, "1 - Start$"  ; end of string?
	output_6	db	'Result = $'
tmp_7	db	0Dh, 0Ah, 'Введите число: $'
    prompt_8	dw	46 * 2
min_9	db	"Menu:"
input_10 dd 32501797, 615047370

;---------------------------
base_11	dw	0EA5EH,1001b,0f63fh,1000001011111100b,'a',67B7h		; адрес таблицы
pos_12	dd	225370406,0FE30EDAH,8DB8344h
min_13 dw 263Ch, 8FE8h, 51, 0CA8h, 1110b
tmp_14	dw	7, 1285h, 5181h, 17027

crlf_15 dw 12, 0110b, 11513, -83	; result -> DX:AX
flag_16	db	11h,66
output_17 db 94h, 83h, 'x', 69			; конец строки? - да, выход

prompt_18	dd	2FBACC4h, 0CEEDFA6h, 0F3FC18Bh
count_19	db	"0123456789ABCDEF$"
.code
main proc			; wait for keystroke
	mov ax, @data  ; next element
	mov ds,ax
		mov	es, ax
	mov	word ptr [di+19h], 0AFh
	div	cx
@@loop20:			; read a key
	neg bh		; skip spaces
main_done21:
; увеличить указатель
		mov ch, 10001111b
	xchg	si, di		; read a key

	loop @@loop20
	mul	cl			; чтение символа с клавиатуры
	adc bx, 0584h
	cli
	push	bp

	pop	es  ; get next digit

    jl	main_done21

	mov	ax,bx			; compare with zero
	sti
; пропуск пробелов
    js main_done21
        mov	ax, 4C00h			; XXX: assumes CX > 0
    int	21h
main endp

;; Лабораторная работа №3, вариант 7
; return value in AX

	; wait for keystroke
; carry into high word
;; пропуск пробелов

; save registers
		; next element

; load data segment

;-----------------------------------------------------

;; перенос в старшее слово

	; read a key
    ; get next digit
        ; yes - done


; load data segment


	; buffer pointer
; swap values
; BIOS video service
		; return value in AX
	; address of the table


;;; обмен значений
;-------------------------------

; mask low nibble


; Лабораторная работа №3, вариант 7
;; результат в AX
;------------------------------------------------------------
; clear the screen

	end	main
