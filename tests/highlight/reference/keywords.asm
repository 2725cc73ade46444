mov movs movsb movsbx rep repn repne
<<x <<<< < x: xy (a) .model .m
	mov	ax	12	3a 7
mov.x mov;y
