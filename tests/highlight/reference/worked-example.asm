  mov ax, 'a;b' ; hi
MOV	AX,10 ; 'not a string

'unclosed ; still a string
mov' ax 4096h 1.5
