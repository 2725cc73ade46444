#!/usr/bin/env python3
"""Prepares what the stand-in TASM and TLINK write for the debug fixture programs.

Each fixture is a TASM source (NAME.ASM, maybe with INCLUDE files) and its NASM twin
(name.nasm), written line for line: line k of one is line k of the other, in the INCLUDE files
too, and a TASM macro's body is on the same lines as its twin's. NASM assembles the twin (as OMF,
so that its listing marks what the linker fills in); this script reads NASM's listing and then
does what TASM and TLINK would: it writes the listing in TASM's layout (the TASM source's text
with NASM's offsets and code), lays the segments out and links them into the program (.EXE with
its relocations, or .COM), and writes the map in TLINK's layout. Listing, map and program so
describe the same bytes.

It also writes the maps of the stand-in TLINK's own programs (for sources that are no fixture)
and FIXTURES.BIN, everything in one file that the stand-ins carry behind their own image:
    a directory of 16-byte entries: name (8 bytes, blank-padded), kind (L listing, M map,
    P program), a zero byte, offset from the file's start (4 bytes), length (2 bytes);
    an entry with an empty name ends it.

Kept simple on purpose, for the fixtures it serves: no groups in .EXE fixtures, and every
segment starts at a paragraph, so offsets need no adjustment when linked.

    prepare.py --nasm NASM --out DIR --standin-com PROGRAM.COM --standin-exe PROGRAM.EXE
               FIXTURE.ASM...
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

PAGE_LINES = 56          # listing lines on a page before TASM starts the next one
CODE_FIELD = 20          # columns the code field may take before it goes on on the next line
DATE, TIME = '01/15/25', '10:00:00'


def fail(message):
    sys.exit('prepare.py: ' + message)


def read_lines(path):
    with open(path, encoding='latin-1', newline='') as f:
        return f.read().replace('\r\n', '\n').split('\n')


# ---------------------------------------------------------------- NASM's listing

class NasmLine:
    """A line of NASM's listing: its file line number, nesting level, address and code."""
    def __init__(self, number, level, address, code, text):
        self.number, self.level, self.address, self.code, self.text = number, level, address, code, text


def read_code(field):
    """NASM's code field as a list of (value or None, mark): mark is '' for a byte, 'r' or 's'
    for the first byte of a word the linker fills in (its second byte has mark '-'), '?' for
    an uninitialised byte."""
    items = []
    pos = 0
    while pos < len(field):
        rest = field[pos:]
        m = re.match(r'\[ssss\]', rest)
        if m:
            items += [(0, 's'), (0, '-')]
            pos += m.end()
            continue
        m = re.match(r'\[([0-9A-F]{2})([0-9A-F]{2})\]', rest)
        if m:
            items += [(int(m.group(1), 16), 'r'), (int(m.group(2), 16), '-')]
            pos += m.end()
            continue
        m = re.match(r'<res ([0-9A-F]+)h>', rest)
        if m:
            items += [(None, '?')] * int(m.group(1), 16)
            pos += m.end()
            continue
        m = re.match(r'([0-9A-F]{2})<rep ([0-9A-F]+)h>', rest)
        if m:
            items += [(int(m.group(1), 16), '')] * int(m.group(2), 16)
            pos += m.end()
            continue
        m = re.match(r'\?\?', rest)
        if m:
            items.append((None, '?'))
            pos += 2
            continue
        m = re.match(r'[0-9A-F]{2}', rest)
        if not m:
            fail('cannot read the code "%s" in NASM\'s listing' % field)
        items.append((int(m.group(0), 16), ''))
        pos += 2
    return items


def read_nasm_listing(path):
    lines = []
    for raw in read_lines(path):
        if not raw.strip() or '*****' in raw[:40]:
            continue
        number = int(raw[0:6])
        address = raw[7:15].strip()
        field = raw[16:36].strip()
        level = raw[36:39].strip()
        text = raw[40:]
        continued = field.endswith('-')
        code = read_code(field.rstrip('-'))
        if lines and lines[-1].continued:
            lines[-1].code += code
            lines[-1].continued = continued
            continue
        line = NasmLine(number, int(level[1:-1]) if level else 0, int(address, 16) if address else None, code, text)
        line.continued = continued
        lines.append(line)
    return lines


# ---------------------------------------------------------------- the fixture, line by line

def first_word(text):
    words = text.split(';')[0].split()
    return words[0].lower() if words else ''


def macro_definitions(files):
    """name -> (file, first line, parameters) of every TASM macro in the files."""
    macros = {}
    for name, lines in files.items():
        for number, text in enumerate(lines, 1):
            words = text.split(';')[0].replace(',', ' ').split()
            if len(words) >= 2 and words[1].lower() == 'macro':
                macros[words[0].lower()] = (name, number, [w.lower() for w in words[2:]])
    return macros


def substitute(text, parameters, arguments):
    for parameter, argument in zip(parameters, arguments):
        text = re.sub(r'\b%s\b' % re.escape(parameter), argument, text, flags=re.IGNORECASE)
    return text


class Placed:
    """A line as TASM lists it: depth, offset, code, text, and its segment."""
    def __init__(self, depth, segment, address, code, text, twin):
        self.depth, self.segment, self.address, self.code, self.text, self.twin = \
            depth, segment, address, code, text, twin


def place_lines(nasm_lines, main_file, files, nasm_files):
    """Pairs NASM's listing lines with the TASM lines they stand for."""
    macros = macro_definitions(files)
    placed = []
    levels = [('file', main_file, None)]  # (kind, TASM file, macro: (parameters, arguments))
    last_at = {}                          # level -> the Placed line listed last there
    segment = None
    for line in nasm_lines:
        while len(levels) > line.level + 1:
            levels.pop()
        while len(levels) < line.level + 1:
            above = last_at[len(levels) - 1]
            nasm_words = above.twin.text.split()
            if nasm_words and nasm_words[0] == '%include':
                levels.append(('file', nasm_files[nasm_words[1].strip('"')], None))
            else:
                words = above.text.split(';')[0].replace(',', ' ').split()
                macro_file, _, parameters = macros[words[0].lower()]
                levels.append(('macro', macro_file, (parameters, words[1:])))
        kind, tasm_file, macro = levels[-1]
        text = files[tasm_file][line.number - 1].rstrip()
        if kind == 'macro':
            text = substitute(text, *macro).strip()
        nasm_words = line.text.split()
        if nasm_words and nasm_words[0] == 'segment':
            segment = nasm_words[1].upper()
        entry = Placed(line.level, segment, line.address, line.code, text, line)
        placed.append(entry)
        last_at[line.level] = entry
    return placed


# ---------------------------------------------------------------- linking

class Segment:
    def __init__(self, name):
        self.name, self.size, self.align, self.cls, self.stack, self.start = name, 0, 16, '', False, 0


def lay_out(placed, nasm_lines, com):
    segments = {}
    order = []
    for line in nasm_lines:
        words = line.text.split()
        if words and words[0] == 'segment':
            name = words[1].upper()
            if name not in segments:
                segments[name] = Segment(name)
                order.append(name)
            for word in words[2:]:
                if word.startswith('class='):
                    segments[name].cls = word[6:]
                if word.startswith('align='):
                    segments[name].align = int(word[6:])
                if word == 'stack':
                    segments[name].stack = True
    for line in placed:
        if line.address is not None and line.code:
            segments[line.segment].size = max(segments[line.segment].size, line.address + len(line.code))
    order.sort(key=lambda name: segments[name].stack)  # the stack last, as TLINK puts it
    position = 0
    for name in order:
        segment = segments[name]
        if segment.align != 16 and len(order) > 1:
            fail('segment %s must start at a paragraph' % name)
        position = (position + 15) & ~15
        segment.start = position
        position += segment.size
    return segments, order


def link(placed, segments, order, entry, com):
    """The program's bytes: a .COM image, or an .EXE with its header and relocations."""
    loaded = [s for s in order if not segments[s].stack]
    end = max(segments[s].start + segments[s].size for s in loaded)
    image = bytearray(end)
    relocations = []
    for line in placed:
        if line.address is None:
            continue
        base = segments[line.segment].start + line.address
        for i, (value, mark) in enumerate(line.code):
            if mark == 's':
                target = next(s for s in order if re.search(r'\b%s\b' % s, line.twin.text.upper()))
                paragraph = segments[target].start >> 4
                image[base + i:base + i + 2] = struct.pack('<H', paragraph)
                where = base + i
                relocations.append((where >> 4, where & 15))
            elif mark in ('', 'r', '-') and value is not None and base + i < end:
                if mark == '-' and line.code[i - 1][1] == 's':
                    continue
                image[base + i] = value
    if com:
        if relocations:
            fail('a .COM program cannot have segment fixups')
        return bytes(image[0x100:])
    stack = next(segments[s] for s in order if segments[s].stack)
    header_paragraphs = (0x1C + 4 * len(relocations) + 15) // 16
    total = header_paragraphs * 16 + len(image)
    code_segment, ip = entry
    extra = (stack.start + stack.size - len(image) + 15) // 16
    header = struct.pack('<2sHHHHHHHHHHHHH', b'MZ', total % 512, (total + 511) // 512, len(relocations),
                         header_paragraphs, extra, 0xFFFF, stack.start >> 4, stack.size, 0,
                         ip, segments[code_segment].start >> 4, 0x1C, 0)
    for segment, offset in relocations:
        header += struct.pack('<HH', offset, segment)
    header += bytes(header_paragraphs * 16 - len(header))
    return header + bytes(image)


# ---------------------------------------------------------------- TASM's listing

WORD_IMMEDIATE = {0x05, 0x0D, 0x15, 0x1D, 0x25, 0x2D, 0x35, 0x3D, 0x68, 0x81, 0xC7, 0xE8, 0xE9} | set(range(0xB8, 0xC0))


def code_groups(line):
    """The code as TASM shows it: bytes, words as values, 'r' and 's' after what the linker
    fills in, ?? for uninitialised bytes, N*(X) for a DUP."""
    code = line.code
    words = line.text.split(';')[0].replace(',', ' ').split()
    directive = next((w.lower() for w in words[:2] if w.lower() in ('db', 'dw', 'dd')), None)
    size = {'db': 1, 'dw': 2, 'dd': 4}.get(directive, 1)
    if all(mark == '?' for _, mark in code):
        element = '??' * size
        count = len(code) // size
        return [element] if count == 1 else ['%04X*(%s)' % (count, element)]
    groups = []
    i = 0
    while i < len(code):
        value, mark = code[i]
        if mark in ('r', 's'):
            groups.append('%02X%02X%s' % (code[i + 1][0], value, mark) if mark == 'r' else '0000s')
            i += 2
            continue
        if directive and size > 1 and i + size <= len(code):
            groups.append(''.join('%02X' % v for v, _ in reversed(code[i:i + size])))
            i += size
            continue
        # An instruction: its 16-bit immediate or displacement at the end reads as a word.
        if not directive and i == len(code) - 2 and code[0][0] in WORD_IMMEDIATE and len(code) >= 3:
            groups.append('%02X%02X' % (code[i + 1][0], value))
            i += 2
            continue
        groups.append('??' if value is None else '%02X' % value)
        i += 1
    return groups


class ListingWriter:
    def __init__(self, source_name):
        self.source_name = source_name
        self.out = []
        self.number = 0
        self.page = 0
        self.on_page = PAGE_LINES

    def header(self, title):
        self.page += 1
        self.out.append(('\f' if self.page > 1 else '') + 'Turbo Assembler\t Version 4.1\t    %s %s\t    Page %d'
                        % (DATE, TIME, self.page))
        self.out += [title, '', '']
        self.on_page = 0

    def line(self, depth, offset, groups, text, continued=False):
        if self.on_page >= PAGE_LINES:
            self.header(self.source_name)
        self.number += 1
        self.on_page += 1
        prefix = (str(depth) if depth else '') + ' ' * 7
        prefix = prefix[:7 - len(str(self.number))] + str(self.number)
        if offset is None and not groups:
            self.out.append(prefix + ('\t\t\t\t     ' + text if text else ''))
            return
        field = ('%04X' % offset if offset is not None else '    ') + '  ' + ' '.join(groups) + ('+' if continued else '')
        field = field.rstrip()
        column = 8 + len(field)
        tabs = ''
        while column < 32:
            tabs += '\t'
            column = (column // 8 + 1) * 8
        self.out.append(prefix + '\t' + field + (tabs + '     ' + text if text else ''))

    def code_line(self, depth, offset, groups, text):
        # The code field is cut into pieces that fit; the rest goes on on lines of its own.
        pieces = [[]]
        for group in groups:
            if pieces[-1] and len(' '.join(pieces[-1] + [group])) > CODE_FIELD - 6:
                pieces.append([])
            pieces[-1].append(group)
        for i, piece in enumerate(pieces):
            last = i == len(pieces) - 1
            self.line(depth, offset if i == 0 else None, piece, text if i == 0 else '', continued=not last)


NO_OFFSET = ('assume', 'include', 'end', '.model', 'org', 'endm')


def write_listing(placed, segments, symbols, macros, source_name):
    writer = ListingWriter(source_name)
    writer.header(source_name)
    position = {}
    for line in placed:
        words = line.text.split(';')[0].split()
        first = words[0].lower() if words else ''
        defines_macro = len(words) > 1 and words[1].lower() == 'macro'
        if line.segment and line.address is not None and line.code:
            end = line.address + len(line.code)
            position[line.segment] = max(position.get(line.segment, 0), end)
        offset = line.address
        if offset is None and words and line.segment and first not in NO_OFFSET and not defines_macro:
            offset = position.get(line.segment, 0)
        if first == 'org':
            offset = None
        groups = code_groups(line) if line.code and first != 'org' else []
        writer.code_line(line.depth, offset, groups, line.text)
    writer.header('Symbol Table')
    writer.out += ['Symbol Name\t\t\t  Type\t Value', '']
    predefined = [('??DATE', 'Text', '"%s"' % DATE), ('??FILENAME', 'Text', '"%-8s"' % source_name.split('.')[0]),
                  ('??TIME', 'Text', '"%s"' % TIME), ('??VERSION', 'Number', '040A'), ('@CPU', 'Text', '0101H'),
                  ('@FILENAME', 'Text', source_name.split('.')[0].upper()), ('@WORDSIZE', 'Text', '2')]
    for name, kind, value in sorted(predefined + symbols):
        writer.out.append(name + '\t' * max(1, (32 - len(name) + 7) // 8) + '  ' + kind.ljust(6) + ' ' + value)
    writer.out += ['', 'Macro Name', ''] + [name.upper() for name in sorted(macros)] + ['']
    writer.out += ['Groups & Segments\t\t  Bit Size Align  Combine Class', '']
    for name in sorted(segments):
        segment = segments[name]
        align = {1: 'Byte', 2: 'Word', 16: 'Para'}[segment.align]
        combine = 'Stack' if segment.stack else 'none'
        writer.out.append(name + '\t' * max(1, (32 - len(name) + 7) // 8) + '  16  %04X %s\t  %s\t  %s'
                          % (segment.size, align, combine, segment.cls))
    return '\r\n'.join(writer.out) + '\r\n'


def symbols_of(placed):
    """The labels, procedures and variables, with their types and segment:offset values."""
    symbols = {}
    for index, line in enumerate(placed):
        words = line.text.split(';')[0].split()
        if not words or line.segment is None:
            continue
        name, kind = None, None
        if words[0].endswith(':'):
            name, kind = words[0][:-1], 'Near'
        elif len(words) > 1 and words[1].lower() in ('db', 'dw', 'dd'):
            name, kind = words[0], {'db': 'Byte', 'dw': 'Word', 'dd': 'Dword'}[words[1].lower()]
        elif len(words) > 1 and words[1].lower() == 'proc':
            name, kind = words[0], 'Near'
        if name is None or name.upper() in symbols:
            continue
        # A label alone on its line is at the next line's code.
        offset = line.address
        if offset is None:
            offset = next(l.address for l in placed[index:] if l.segment == line.segment and l.address is not None)
        symbols[name.upper()] = (kind, '%s:%04X' % (line.segment, offset))
    return [(name, kind, value) for name, (kind, value) in symbols.items()]


# ---------------------------------------------------------------- TLINK's map

def write_map(segments, order, entry, com):
    out = ['', ' Start  Stop   Length Name               Class', '']
    for name in order:
        s = segments[name]
        stop = s.start + s.size - 1 if s.size else s.start
        out.append(' %05XH %05XH %05XH %-18s %s' % (s.start, stop, s.size, name, s.cls))
    out += ['', '  Address         Publics by Name', '', '', '  Address         Publics by Value', '', '']
    segment, offset = entry
    out += ['Program entry point at %04X:%04X' % (segments[segment].start >> 4, offset), '']
    return '\r\n'.join(out)


def standin_map(path):
    """The map of one of the stand-in TLINK's own programs: one segment."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:2] == b'MZ':
        header = struct.unpack('<2sHHHHHHHHHHHHH', data[:28])
        size = len(data) - header[4] * 16
        entry = (header[11], header[10])
    else:
        size = len(data) + 0x100
        entry = (0, 0x100)
    if entry[0] != 0:
        fail('%s does not start at its first segment' % path)
    segment = Segment('_TEXT')
    segment.size, segment.cls = size, 'CODE'
    return write_map({'_TEXT': segment}, ['_TEXT'], ('_TEXT', entry[1]), data[:2] != b'MZ')


# ---------------------------------------------------------------- the whole fixture

def prepare(nasm, path, work):
    folder = os.path.dirname(path)
    main = os.path.basename(path)
    tasm_lines = read_lines(path)
    mark = re.match(r';@program (\w+)', tasm_lines[0])
    if not mark:
        fail('%s does not start with ";@program NAME"' % path)
    name = mark.group(1).upper()
    twin = os.path.join(folder, main.split('.')[0].lower() + '.nasm')
    files = {main: tasm_lines}
    nasm_files = {}
    twin_lines = read_lines(twin)
    if len(twin_lines) != len(tasm_lines):
        fail('%s and %s differ in length' % (main, twin))
    for number, text in enumerate(tasm_lines, 1):
        words = text.split()
        if words and words[0].lower() == 'include':
            include = words[1]
            nasm_include = twin_lines[number - 1].split()[1].strip('"')
            files[include] = read_lines(os.path.join(folder, include))
            nasm_files[nasm_include] = include
            if len(read_lines(os.path.join(folder, nasm_include))) != len(files[include]):
                fail('%s and %s differ in length' % (include, nasm_include))
    listing = os.path.join(work, name + '.nasm.lst')
    subprocess.run([nasm, '-f', 'obj', '-w-other', '-I' + folder + '/', twin, '-l', listing,
                    '-o', os.path.join(work, name + '.obj')], check=True)
    nasm_lines = read_nasm_listing(listing)
    placed = place_lines(nasm_lines, main, files, nasm_files)
    com = any(first_word(t) == 'org' for t in tasm_lines)
    segments, order = lay_out(placed, nasm_lines, com)
    end_words = [t.split() for t in tasm_lines if first_word(t) == 'end']
    start = end_words[-1][1].lower()
    start_line = next(l for l in placed if l.text.split() and l.text.split()[0].lower() in (start + ':', start))
    entry = (start_line.segment, start_line.address)
    program = link(placed, segments, order, entry, com)
    symbols = symbols_of(placed)
    macros = macro_definitions(files)
    return name, {
        'L': write_listing(placed, segments, symbols, macros, main.lower()).encode('latin-1'),
        'M': write_map(segments, order, entry, com).encode('latin-1'),
        'P': program,
    }, com


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--nasm', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--standin-com', required=True)
    parser.add_argument('--standin-exe', required=True)
    parser.add_argument('fixtures', nargs='+')
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)
    parts = []
    with tempfile.TemporaryDirectory() as work:
        for path in arguments.fixtures:
            name, files, com = prepare(arguments.nasm, path, work)
            for kind, data in files.items():
                parts.append((name, kind, data))
                extension = {'L': 'LST', 'M': 'MAP', 'P': 'COM' if com else 'EXE'}[kind]
                with open(os.path.join(arguments.out, name + '.' + extension), 'wb') as f:
                    f.write(data)
    parts.append(('STANDCOM', 'M', standin_map(arguments.standin_com).encode('latin-1')))
    parts.append(('STANDEXE', 'M', standin_map(arguments.standin_exe).encode('latin-1')))
    parts.append(('STANDIN', 'L', ('Turbo Assembler\t Version 4.1\t    %s %s\t    Page 1\r\n'
                                   '(the stand-in assembler lists no code)\r\n' % (DATE, TIME)).encode('latin-1')))
    directory_size = 16 * 16
    if len(parts) >= 16:
        fail('too many parts for the directory')
    directory, blob = b'', b''
    for name, kind, data in parts:
        if len(data) > 0xFFFF:
            fail('%s %s is too large' % (name, kind))
        directory += struct.pack('<8scxIH', name.ljust(8).encode(), kind.encode(), directory_size + len(blob),
                                 len(data))
        blob += data
    with open(os.path.join(arguments.out, 'FIXTURES.BIN'), 'wb') as f:
        f.write(directory.ljust(directory_size, b'\0') + blob)


if __name__ == '__main__':
    main()
