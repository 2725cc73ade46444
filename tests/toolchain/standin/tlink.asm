; A stand-in for TLINK.EXE, for the tests and the demonstration workspace. It links nothing: it
; reads the object file the stand-in TASM wrote, reports the linker marks it carries in the real
; linker's formats ("Error: TEXT in module M", "Warning: TEXT") and, when there was no error,
; writes a small working program: a .COM file with /t, else an .EXE. For an object whose source
; named a debug fixture (";@program NAME", fixtures.inc) it writes that fixture's program instead,
; and with /m (or a map named) the map that describes what it wrote.
; Command line: TLINK [/option...] OBJECT[+...][,PROGRAM[,MAP[,LIBRARIES]]]; only the first
; object counts. Exit codes: 0 done, 1 errors (no program), 2 an object that cannot be read.
%include "mz.inc"
%include "dos.inc"
MZ_BEGIN

OBJECT_SIZE     equ 8192
NAME_SIZE       equ 80

start:
        mov     ax, cs
        mov     ds, ax
        call    copy_tail
        cld
        PRINTLN "Turbo Link  Version 7.1.30.1. (Korvel stand-in)"
        call    parse_command_line

        mov     dx, object
        mov     di, bss_start
        mov     cx, OBJECT_SIZE - 1
        call    read_file
        jnc     .read
        PRINT   "Fatal: Unable to open file '"
        mov     si, object
        call    print_z
        PRINTLN "'"
        mov     al, 2
        jmp     exit
.read:  mov     bx, ax
        mov     byte [bss_start + bx], 0
        mov     si, bss_start
        mov     di, object_header
        call    starts_with
        je      .lines
        PRINT   "Fatal: Bad object file record in "
        mov     si, object
        call    print_z
        call    print_crlf
        mov     al, 2
        jmp     exit

; The object's lines after its header: "MODULE NAME", then "E TEXT" and "W TEXT".
.lines: call    skip_line_end
        cmp     byte [si], 0
        je      .linked
        mov     di, module_word
        call    starts_with
        je      .module
        mov     di, program_word
        call    starts_with
        je      .fixture
        lodsb
        cmp     al, 'E'
        je      .error
        cmp     al, 'W'
        je      .warning
        call    skip_line
        jmp     .lines
.module:
        mov     di, module
.copy:  lodsb
        cmp     al, CR
        jbe     .copied
        stosb
        jmp     .copy
.copied:
        dec     si
        mov     byte [di], 0
        jmp     .lines
.fixture:
        call    take_fixture_name
        call    skip_line
        jmp     .lines
.error: inc     word [errors]
        PRINT   "Error:"
        call    print_rest_of_line
        PRINT   " in module "
        push    si
        mov     si, module
        call    print_z
        pop     si
        call    print_crlf
        jmp     .lines
.warning:
        PRINT   "Warning:"
        call    print_rest_of_line
        call    print_crlf
        jmp     .lines

.linked:
        mov     dx, program
        cmp     word [errors], 0
        je      .write
        call    delete_file
        mov     al, 1
        jmp     exit
.write: cmp     byte [fixture_name], 0
        je      .standin
        mov     si, fixture_name
        mov     al, 'P'
        call    write_fixture_part
        jnc     .map
.standin:
        call    create_file
        jc      .failed
        mov     dx, exe_image
        mov     cx, exe_image_end - exe_image
        cmp     byte [com], 0
        je      .image
        mov     dx, com_image
        mov     cx, com_image_end - com_image
.image: call    write_handle
        call    close_handle
.map:   call    write_map
        mov     al, 0
        jmp     exit
.failed:
        PRINT   "Fatal: Unable to create file "
        mov     si, program
        call    print_z
        call    print_crlf
        mov     al, 2
        jmp     exit

; Writes the line at SI up to its end; SI stops there.
print_rest_of_line:
        push    cx
        push    dx
        mov     dx, si
        call    skip_line
        mov     cx, si
        sub     cx, dx
        call    print_n
        pop     dx
        pop     cx
        ret

; Moves SI to the next CR, LF or the end.
skip_line:
        cmp     byte [si], 0
        je      .done
        cmp     byte [si], CR
        je      .done
        cmp     byte [si], LF
        je      .done
        inc     si
        jmp     skip_line
.done:  ret

; Moves SI past CR and LF characters.
skip_line_end:
        cmp     byte [si], CR
        je      .skip
        cmp     byte [si], LF
        je      .skip
        ret
.skip:  inc     si
        jmp     skip_line_end

; TLINK [/option...] OBJECT[+...][,PROGRAM...]; /t makes a .COM file.
parse_command_line:
        mov     si, tail
.next:  call    next_argument
        jc      .defaults
        je      .option
        cmp     byte [object], 0
        jne     .skip
        mov     di, object
        call    copy_name
.rest:  cmp     byte [si], 0            ; further objects are passed over
        je      .defaults
        cmp     byte [si], ','
        je      .program
        inc     si
        call    skip_word
        jmp     .rest
.program:
        inc     si
        mov     di, program
        call    copy_name
        cmp     byte [si], ','
        jne     .defaults
        inc     si
        mov     di, map_name
        call    copy_name
        cmp     byte [map_name], 0
        je      .defaults
        mov     byte [want_map], 1
        jmp     .defaults
.option:
        mov     al, [si + 1]
        or      al, 20h
        cmp     al, 'm'
        jne     .com
        mov     byte [want_map], 1
.com:   cmp     al, 't'
        jne     .skip
        mov     byte [com], 1
.skip:  call    skip_argument
        jmp     .next
.defaults:
        mov     di, object
        mov     si, obj_extension
        call    default_extension
        cmp     byte [program], 0
        jne     .map
        mov     si, object
        mov     di, program
        mov     bx, exe_extension
        cmp     byte [com], 0
        je      .name
        mov     bx, com_extension
.name:  call    replace_extension
.map:   cmp     byte [map_name], 0
        jne     .done
        mov     si, program
        mov     di, map_name
        mov     bx, map_extension
        call    replace_extension
.done:  ret

; The map, when one is asked for: the fixture's, else the one of the program written.
write_map:
        cmp     byte [want_map], 0
        je      .done
        mov     dx, map_name
        mov     al, 'M'
        mov     si, fixture_name
        cmp     byte [si], 0
        je      .standin
        call    write_fixture_part
        jnc     .done
.standin:
        mov     si, standin_exe_name
        cmp     byte [com], 0
        je      .write
        mov     si, standin_com_name
.write: call    write_fixture_part
        jnc     .done
        PRINT   "Fatal: Unable to create map file "
        mov     si, map_name
        call    print_z
        call    print_crlf
        mov     al, 2
        jmp     exit
.done:  ret

%include "dosio.inc"
%include "fixtures.inc"

object_header:  db "KORVEL STAND-IN OBJECT", 0
module_word:    db "MODULE ", 0
program_word:   db "PROGRAM ", 0
map_extension:  db ".MAP", 0
standin_com_name: db "STANDCOM"
standin_exe_name: db "STANDEXE"
want_map:       db 0
map_name:       times NAME_SIZE db 0
obj_extension:  db ".OBJ", 0
exe_extension:  db ".EXE", 0
com_extension:  db ".COM", 0
com:            db 0
errors:         dw 0
object:         times NAME_SIZE db 0
program:        times NAME_SIZE db 0
module:         times NAME_SIZE db 0
com_image:      incbin "PROGRAM.COM"
com_image_end:
exe_image:      incbin "PROGRAM.EXE"
exe_image_end:

MZ_END OBJECT_SIZE
FIXTURES_AFTER_IMAGE
