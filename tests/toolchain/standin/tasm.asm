; A stand-in for TASM.EXE, for the tests and the demonstration workspace (there is no TASM to
; be had). It assembles nothing: it reads the source and its INCLUDE files and reports what
; marks in their comments ask for, in the real assembler's formats:
;   ;@error TEXT          **Error** FILE(LINE) TEXT
;   ;@warning TEXT        *Warning* FILE(LINE) TEXT
;   ;@fatal TEXT          **Fatal** FILE(LINE) TEXT, and stops
;   ;@link-error TEXT     handed to the linker in the object file ("Error: TEXT in module M")
;   ;@link-warning TEXT   handed to the linker ("Warning: TEXT")
;   ;@hang                never ends (for the build's time limit)
;   ;@flood N TEXT        N warnings of TEXT on this line (for the benchmark of long outputs)
; A message inside a macro expansion is written as the mark's text: ";@error PRINT(3) ...", and
; "^@" in a mark's text is written as a NUL byte, as a tool's line may hold one.
; Command line: TASM [/option...] [/iFOLDER] SOURCE[,OBJECT[,LISTING]]. Without errors it writes an
; object file that the stand-in TLINK reads and exits with 0; with errors it writes none and exits
; with 1. With /l (or a listing named) it writes a listing too: for a source marked
; ";@program NAME", the debug fixture's prepared listing (fixtures.inc), else one that lists no code.
%include "mz.inc"
%include "dos.inc"
MZ_BEGIN

MAX_LEVELS      equ 4                   ; the source and three levels of INCLUDE
BUFFER_SIZE     equ 12288
NAME_SIZE       equ 80
LINE_SIZE       equ 256

start:
        mov     ax, cs
        mov     ds, ax
        call    copy_tail
        cld
        PRINTLN "Turbo Assembler  Version 4.1  (Korvel stand-in)"
        call    print_crlf
        call    parse_command_line
        cmp     byte [source], 0
        jne     .named
        PRINTLN "**Fatal** Command line: No source file"
        mov     al, 1
        jmp     exit
.named:
        PRINT   "Assembling file:   "
        mov     si, source
        call    print_z
        call    print_crlf

        mov     si, source
        call    push_file
        jnc     .assemble
        PRINT   "**Fatal** Command line: Can't locate file: "
        mov     si, source
        call    print_z
        call    print_crlf
        jmp     fail

.assemble:
        call    next_line
        jc      .finished
        call    handle_marks
        call    handle_include
        jmp     .assemble
.finished:
        call    print_summary
        cmp     word [errors], 0
        jne     fail
        call    write_object
        call    write_listing
        mov     al, 0
        jmp     exit

; Ends with exit code 1 and no object file, as the assembler does after an error.
fail:
        cmp     byte [summary_printed], 0
        jne     .delete
        call    print_summary
.delete:
        mov     dx, object
        call    delete_file
        mov     al, 1
        jmp     exit

; TASM [/option...] SOURCE[,OBJECT]; /iFOLDER is where INCLUDE files are looked for.
parse_command_line:
        mov     si, tail
.next:  call    next_argument
        jc      .defaults
        je      .option
        cmp     byte [source], 0
        jne     .skip
        mov     di, source
        call    copy_name
        cmp     byte [si], ','
        jne     .next
        inc     si
        mov     di, object
        call    copy_name
        cmp     byte [si], ','
        jne     .next
        inc     si
        mov     di, listing
        call    copy_name
        cmp     byte [listing], 0
        je      .next
        mov     byte [want_listing], 1
        jmp     .next
.option:
        mov     al, [si + 1]
        or      al, 20h
        cmp     al, 'l'
        je      .listing
        cmp     al, 'i'
        jne     .skip
        add     si, 2
        mov     di, include_folder
        call    copy_name
        push    si
        mov     si, backslash
        call    append_z
        pop     si
        jmp     .next
.listing:
        mov     byte [want_listing], 1
.skip:  call    skip_argument
        jmp     .next
.defaults:
        cmp     byte [source], 0
        je      .done
        mov     di, source
        mov     si, asm_extension
        call    default_extension
        cmp     byte [listing], 0
        jne     .object
        mov     si, source
        mov     di, listing
        mov     bx, lst_extension
        call    replace_extension
.object:
        cmp     byte [object], 0
        jne     .done
        mov     si, source
        mov     di, object
        mov     bx, obj_extension
        call    replace_extension
.done:  ret

; Reads the file named at SI into the next level's buffer and makes that level current. CF set
; when the file cannot be read.
push_file:
        push    bx
        push    cx
        push    di
        mov     bx, [level]
        inc     bx
        mov     di, bx
        call    name_of                 ; DI = the new level's name
        push    si
        call    copy_z
        pop     si
        call    buffer_of               ; DI = its buffer
        mov     dx, si
        mov     cx, BUFFER_SIZE
        call    read_file
        jc      .done
        shl     bx, 1
        mov     [lengths + bx], ax
        mov     word [positions + bx], 0
        mov     word [lines + bx], 0
        shr     bx, 1
        mov     [level], bx
        clc
.done:  pop     di
        pop     cx
        pop     bx
        ret

; DI = the name of level BX.
name_of:
        push    ax
        push    dx
        mov     ax, NAME_SIZE
        mul     bx
        add     ax, names
        mov     di, ax
        pop     dx
        pop     ax
        ret

; DI = the buffer of level BX.
buffer_of:
        push    ax
        push    dx
        mov     ax, BUFFER_SIZE
        mul     bx
        add     ax, bss_start
        mov     di, ax
        pop     dx
        pop     ax
        ret

; Copies the zero-terminated string at SI to DI.
copy_z:
        push    ax
        push    di
.next:  lodsb
        stosb
        test    al, al
        jnz     .next
        pop     di
        pop     ax
        ret

; Copies the current level's next line to `line`, zero-terminated, and counts it. A level that
; is used up is left for the one that included it. CF set when every level is used up.
next_line:
        mov     bx, [level]
        cmp     bx, 0
        jl      .end
        call    buffer_of
        shl     bx, 1
        mov     si, [positions + bx]
        cmp     si, [lengths + bx]
        jb      .read
        shr     bx, 1
        dec     bx
        mov     [level], bx
        jmp     next_line
.read:  inc     word [lines + bx]
        mov     cx, [lengths + bx]
        add     cx, di                  ; the buffer's end
        add     si, di
        mov     di, line
        mov     dx, LINE_SIZE - 1
.copy:  cmp     si, cx
        jae     .copied
        lodsb
        cmp     al, LF
        je      .copied
        cmp     al, CR
        je      .copy
        test    dx, dx
        jz      .copy                   ; the rest of a long line is dropped
        stosb
        dec     dx
        jmp     .copy
.copied:
        mov     byte [di], 0
        mov     di, si
        mov     si, bx
        shr     bx, 1
        push    di
        call    buffer_of
        pop     ax
        sub     ax, di
        mov     [positions + si], ax
        clc
        ret
.end:   stc
        ret

; The marks in the line's comment.
handle_marks:
        mov     si, line
.find:  lodsb
        test    al, al
        jz      .done
        cmp     al, ';'
        jne     .find
        cmp     byte [si], '@'
        jne     .find
        inc     si
        mov     di, mark_error
        call    starts_with
        je      .error
        mov     di, mark_warning
        call    starts_with
        je      .warning
        mov     di, mark_fatal
        call    starts_with
        je      .fatal
        mov     di, mark_link_error
        call    starts_with
        je      .link_error
        mov     di, mark_link_warning
        call    starts_with
        je      .link_warning
        mov     di, mark_hang
        call    starts_with
        je      .hang
        mov     di, mark_program
        call    starts_with
        je      .program
        mov     di, mark_flood
        call    starts_with
        je      flood
.done:  ret
.program:
        jmp     take_fixture_name
.error:
        inc     word [errors]
        push    si
        PRINT   "**Error** "
        jmp     .message
.warning:
        inc     word [warnings]
        push    si
        PRINT   "*Warning* "
        jmp     .message
.fatal:
        inc     word [errors]
        push    si
        PRINT   "**Fatal** "
        call    print_place
        pop     si
        call    print_mark_text
        call    print_crlf
        jmp     fail
.message:
        call    print_place
        pop     si
        call    print_mark_text
        call    print_crlf
        ret
.link_error:
        mov     al, 'E'
        jmp     .link
.link_warning:
        mov     al, 'W'
.link:  mov     di, [link_end]
        stosb
        mov     al, ' '
        stosb
.copy:  lodsb
        test    al, al
        jz      .copied
        stosb
        jmp     .copy
.copied:
        mov     ax, CR + LF * 256
        stosw
        mov     [link_end], di
        ret
.hang:  jmp     .hang

; Writes the mark's text at SI as print_z does, each "^@" as a NUL byte.
print_mark_text:
        push    ax
        push    cx
        push    dx
        push    si
.run:   mov     dx, si                  ; the run of bytes up to the end or a "^@"
.scan:  mov     al, [si]
        test    al, al
        jz      .last
        cmp     al, '^'
        jne     .on
        cmp     byte [si + 1], '@'
        je      .nul
.on:    inc     si
        jmp     .scan
.nul:   mov     cx, si
        sub     cx, dx
        call    print_n
        mov     dx, nul_byte
        mov     cx, 1
        call    print_n
        add     si, 2
        jmp     .run
.last:  mov     cx, si
        sub     cx, dx
        call    print_n
        pop     si
        pop     dx
        pop     cx
        pop     ax
        ret

; ";@flood N TEXT" (SI at N): the line "*Warning* FILE(LINE) TEXT" made once, written N times.
flood:
        xor     bx, bx                  ; N
.digit: mov     al, [si]
        sub     al, '0'
        cmp     al, 9
        ja      .number
        inc     si
        xor     ah, ah
        push    ax
        mov     ax, 10
        mul     bx
        pop     bx
        add     bx, ax
        jmp     .digit
.number:
        call    skip_blanks
        push    si                      ; the text
        mov     di, flood_line
        mov     si, flood_prefix
        call    put_z
        push    bx
        mov     bx, [level]
        push    di
        call    name_of
        mov     si, di
        pop     di
        call    put_z
        mov     byte [di], '('
        inc     di
        shl     bx, 1
        mov     ax, [lines + bx]
        pop     bx
        call    put_dec
        mov     word [di], ') '
        add     di, 2
        pop     si
        call    put_z
        mov     word [di], CR + LF * 256
        add     di, 2
        mov     cx, di
        sub     cx, flood_line
        mov     dx, flood_line
        add     [warnings], bx
.write: test    bx, bx
        jz      .done
        call    print_n
        dec     bx
        jmp     .write
.done:  ret

; Copies the zero-terminated string at SI to DI, without its zero; DI ends past it.
put_z:
        push    ax
        push    si
.next:  lodsb
        test    al, al
        jz      .done
        stosb
        jmp     .next
.done:  pop     si
        pop     ax
        ret

; Writes AX in decimal at DI; DI ends past it.
put_dec:
        push    bx
        push    dx
        push    si
        mov     si, number_end
        mov     bx, 10
.digit: xor     dx, dx
        div     bx
        add     dl, '0'
        dec     si
        mov     [si], dl
        test    ax, ax
        jnz     .digit
        call    put_z
        pop     si
        pop     dx
        pop     bx
        ret

; "FILE(LINE) " of the current level.
print_place:
        push    ax
        push    bx
        push    si
        push    di
        mov     bx, [level]
        call    name_of
        mov     si, di
        call    print_z
        PRINT   "("
        shl     bx, 1
        mov     ax, [lines + bx]
        call    print_dec
        PRINT   ") "
        pop     di
        pop     si
        pop     bx
        pop     ax
        ret

; "INCLUDE NAME" (any letter case, the name maybe in quotes): the file is read next, from the
; current folder or the /i folder.
handle_include:
        mov     si, line
        call    skip_blanks
        mov     di, include_word
.compare:
        mov     al, [di]
        test    al, al
        jz      .word
        mov     ah, [si]
        or      ah, 20h
        cmp     al, ah
        jne     .done
        inc     si
        inc     di
        jmp     .compare
.word:  cmp     byte [si], ' '
        je      .name
        cmp     byte [si], 9
        jne     .done
.name:  call    skip_blanks
        cmp     byte [si], '"'
        je      .quoted
        cmp     byte [si], "'"
        jne     .plain
.quoted:
        inc     si
.plain: mov     di, include_name
.copy:  lodsb
        cmp     al, ' '
        jbe     .copied
        cmp     al, '"'
        je      .copied
        cmp     al, "'"
        je      .copied
        cmp     al, ';'
        je      .copied
        stosb
        jmp     .copy
.copied:
        mov     byte [di], 0
        cmp     word [level], MAX_LEVELS - 1
        jl      .open
        PRINT   "**Fatal** "
        call    print_place
        PRINTLN "Too many nested INCLUDE files"
        inc     word [errors]
        jmp     fail
.open:  mov     si, include_name
        call    push_file
        jnc     .done
        mov     di, include_path
        mov     byte [di], 0
        mov     si, include_folder
        call    append_z
        mov     si, include_name
        call    append_z
        mov     si, include_path
        call    push_file
        jnc     .done
        inc     word [errors]
        PRINT   "**Fatal** "
        call    print_place
        PRINT   "Can't locate file: "
        mov     si, include_name
        call    print_z
        call    print_crlf
        jmp     fail
.done:  ret

print_summary:
        mov     byte [summary_printed], 1
        PRINT   "Error messages:    "
        mov     ax, [errors]
        call    print_count
        PRINT   "Warning messages:  "
        mov     ax, [warnings]
        call    print_count
        PRINTLN "Passes:            1"
        PRINTLN "Remaining memory:  417k"
        call    print_crlf
        ret

print_count:
        test    ax, ax
        jnz     .number
        PRINTLN "None"
        ret
.number:
        call    print_dec
        call    print_crlf
        ret

; The object file: a header the stand-in linker checks, the module's name, the linker marks.
write_object:
        mov     dx, object
        call    create_file
        jc      .failed
        mov     dx, object_header
        mov     cx, object_header_end - object_header
        call    write_handle
        mov     si, source
        call    length_z
        mov     dx, si
        call    write_handle
        mov     dx, crlf
        mov     cx, 2
        call    write_handle
        cmp     byte [fixture_name], 0
        je      .marks
        mov     dx, program_word
        mov     cx, program_word_end - program_word
        call    write_handle
        mov     dx, fixture_name
        mov     cx, 8
        call    write_handle
        mov     dx, crlf
        mov     cx, 2
        call    write_handle
.marks: mov     dx, link_marks
        mov     cx, [link_end]
        sub     cx, dx
        call    write_handle
        call    close_handle
        ret
.failed:
        PRINT   "**Fatal** Can't create object file: "
        mov     si, object
        call    print_z
        call    print_crlf
        mov     al, 1
        jmp     exit

; The listing, when one is asked for.
write_listing:
        cmp     byte [want_listing], 0
        je      .done
        mov     dx, listing
        mov     al, 'L'
        mov     si, fixture_name
        cmp     byte [si], 0
        je      .standin
        call    write_fixture_part
        jnc     .done
.standin:
        mov     si, standin_name
        call    write_fixture_part
        jnc     .done
        PRINT   "**Fatal** Can't create listing file: "
        mov     si, listing
        call    print_z
        call    print_crlf
        mov     al, 1
        jmp     exit
.done:  ret

%include "dosio.inc"
%include "fixtures.inc"

mark_error:             db "error ", 0
mark_warning:           db "warning ", 0
mark_fatal:             db "fatal ", 0
mark_link_error:        db "link-error ", 0
mark_link_warning:      db "link-warning ", 0
mark_hang:              db "hang", 0
mark_program:           db "program ", 0
program_word:           db "PROGRAM "
program_word_end:
standin_name:           db "STANDIN "
lst_extension:          db ".LST", 0
want_listing:           db 0
listing:                times NAME_SIZE db 0
mark_flood:             db "flood ", 0
flood_prefix:           db "*Warning* ", 0
include_word:           db "include", 0
asm_extension:          db ".ASM", 0
obj_extension:          db ".OBJ", 0
backslash:              db "\", 0
object_header:          db "KORVEL STAND-IN OBJECT", CR, LF, "MODULE "
object_header_end:
crlf:                   db CR, LF
nul_byte:               db 0
level:                  dw -1
errors:                 dw 0
warnings:               dw 0
summary_printed:        db 0
source:                 times NAME_SIZE db 0
object:                 times NAME_SIZE db 0
include_folder:         times NAME_SIZE db 0
include_name:           times NAME_SIZE db 0
include_path:           times NAME_SIZE * 2 db 0
names:                  times NAME_SIZE * MAX_LEVELS db 0
lengths:                times MAX_LEVELS dw 0
positions:              times MAX_LEVELS dw 0
lines:                  times MAX_LEVELS dw 0
line:                   times LINE_SIZE db 0
flood_line:             times LINE_SIZE + NAME_SIZE + 20 db 0
link_end:               dw link_marks
link_marks:             times 2048 db 0

MZ_END BUFFER_SIZE * MAX_LEVELS
FIXTURES_AFTER_IMAGE
