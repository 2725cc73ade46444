; The program the stand-in TLINK writes, as a .COM file or (with -DEXE) an .EXE: it greets in
; English and in Russian (code page 866), shows the parameters it was given and, when they hold
; /LOG, also writes them to RUN.LOG in the current folder, so that a test can see it ran there.
; With /ASK it asks for a name (DOS's buffered input) and greets it; with /LOOP it never ends,
; for trying Stop and the time limit by hand.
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

        mov     di, log_switch
        call    has_switch
        jne     .asked
        mov     dx, log_name
        call    log_tail
.asked: mov     di, ask_switch
        call    has_switch
        jne     .looped
        call    ask_name
.looped:
        mov     di, loop_switch
        call    has_switch
        jne     .done
        PRINTLN "Running until stopped."
.forever:
        jmp     .forever
.done:  mov     al, 0
        jmp     exit

; ZF set when the command line holds the zero-terminated string at DI.
has_switch:
        push    si
        mov     si, tail
.find:  call    starts_with
        je      .found
        cmp     byte [si], 0
        je      .absent
        inc     si
        jmp     .find
.absent:
        or      sp, sp                  ; clears ZF
.found: pop     si
        ret

; Asks for a name by INT 21h function 0Ah (which echoes it) and greets it.
ask_name:
        push    ax
        push    bx
        push    dx
        push    si
        PRINT   "Your name: "
        mov     dx, answer
        mov     ah, 0Ah
        int     21h
        call    print_crlf              ; the echo ends with a carriage return only
        PRINT   "Hello, "
        mov     si, answer + 2
        mov     bl, [answer + 1]
        xor     bh, bh
        mov     byte [si + bx], 0       ; over the carriage return
        call    print_z
        PRINTLN "!"
        pop     si
        pop     dx
        pop     bx
        pop     ax
        ret

%include "dosio.inc"

log_switch:     db "/LOG", 0
log_name:       db "RUN.LOG", 0
ask_switch:     db "/ASK", 0
loop_switch:    db "/LOOP", 0
answer:         db 64, 0                ; DOS's input buffer: its size, the length read, the text
                times 65 db 0

%ifdef EXE
MZ_END 0
%endif
