; The program the stand-in TLINK writes, as a .COM file or (with -DEXE) an .EXE: it greets in
; English and in Russian (code page 866), shows the parameters it was given and, when they hold
; /LOG, also writes them to RUN.LOG in the current folder, so that a test can see it ran there.
%include "dos.inc"
%ifdef EXE
%include "mz.inc"
MZ_BEGIN
%else
        bits 16
        org 100h
%endif

start:
%ifdef EXE
        mov     ax, cs
        mov     ds, ax
%endif
        call    copy_tail
        cld
        PRINTLN "Hello from the test program!"
        ; "Привет из тестовой программы!" in code page 866
        PRINTLN 8Fh, 0E0h, 0A8h, 0A2h, 0A5h, 0E2h, ' ', 0A8h, 0A7h, ' ', 0E2h, 0A5h, 0E1h, 0E2h, 0AEh, 0A2h, 0AEh, 0A9h, ' ', 0AFh, 0E0h, 0AEh, 0A3h, 0E0h, 0A0h, 0ACh, 0ACh, 0EBh, '!'
        PRINT   "Parameters:"
        mov     si, tail
        call    print_z
        call    print_crlf

        mov     si, tail
.find:  mov     di, log_switch
        call    starts_with
        je      .log
        lodsb
        test    al, al
        jnz     .find
        jmp     .done
.log:   mov     dx, log_name
        call    log_tail
.done:  mov     al, 0
        jmp     exit

%include "dosio.inc"

log_switch:     db "/LOG", 0
log_name:       db "RUN.LOG", 0

%ifdef EXE
MZ_END 0
%endif
