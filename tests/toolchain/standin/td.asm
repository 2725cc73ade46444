; A stand-in for TD.EXE, for the tests and the demonstration workspace: it debugs nothing, but
; says what it was asked to debug and writes its command line to TD.LOG in the current folder.
%include "mz.inc"
%include "dos.inc"
MZ_BEGIN

start:
        mov     ax, cs
        mov     ds, ax
        call    copy_tail
        cld
        PRINTLN "Turbo Debugger  Version 3.2  (Korvel stand-in)"
        PRINT   "Debugging:"
        mov     si, tail
        call    print_z
        call    print_crlf
        mov     dx, log_name
        call    log_tail
        mov     al, 0
        jmp     exit

%include "dosio.inc"

log_name:       db "TD.LOG", 0

MZ_END 0
