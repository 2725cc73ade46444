mov ax, 1
	int 21h
; Привет 𝄞db "x"
