; ѕривет
mov ax, bx
Ш€А
