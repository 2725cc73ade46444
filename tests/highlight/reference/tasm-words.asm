; Words of both modes that the rules colour, and numbers with a fraction
	DOSSEG
	TITLE  Words
	SUBTTL Directives
	PAGE   60, 132
	NAME   words
%OUT  Assembling the words
COMMENT * a block comment *
	.487
	.587
	P386P
	P586
	IDEAL
	MODEL small, PASCAL
ENUM colour red, green
TYPEDEF pbyte near ptr byte
RECORD flags hi:4, lo:4
	CONST
limit = 10
	FARDATA
	UFARDATA
	EVENDATA
	CODESEG
	STARTUPCODE
	mov  ax, MASK hi
	mov  bx, WIDTH lo
	str  ax
	feni
	fdisi
	fsetpm
WHILE limit
ENDM
IFIDNI <a>, <A>
ELSEIFDIFI <a>, <b>
ELSEIFB <>
ELSEIF1
ENDIF
	dd 1.5, 0.25, 3.
	EXITCODE 0
	MASM
proc_c PROC C
proc_std PROC STDCALL
	END
