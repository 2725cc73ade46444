begin x (a $bc,d) X
End end
begin (x
y End) rem
rem a,b  c,d
remark #h#i# rem
BEGIN $w ( $ #

begin end
