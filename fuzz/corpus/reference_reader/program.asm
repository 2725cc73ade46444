	mov dx, offset msg
	mov ah, 09h
	int 21h
again:	mov ax, 4C00h
	xor al, al
	int 21h
	int 10h
