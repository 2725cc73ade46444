// Loading a program as DOS's EXEC does: an environment block that ends with the program's path,
// a program segment prefix (the command tail, the two file control blocks parsed from the first
// two parameters, the handle table) and the image: a .COM file at offset 100h of its segment with
// all the memory there is, an MZ .EXE relocated, with SS:SP and CS:IP from its header and the
// memory its minimum and maximum allocation ask for. A file that starts with "MZ" (or "ZM") is an
// .EXE whatever its name, as for DOS; every other file is a .COM.
#pragma once

#include "DosMemory.h"
#include "MemoryArena.h"
#include "ProgramKind.h"
#include "Registers.h"

#include <string>
#include <string_view>

namespace korvel {

// The first memory control block; the environment and the program follow it.
inline constexpr uint16_t FirstMemoryBlock = 0x0100;
// A command tail holds a length byte, at most 126 bytes and the closing CR.
inline constexpr size_t CommandTailRoom = 126;

struct TLoadedProgram {
    TProgramKind Kind = TProgramKind::Com;
    uint16_t Psp = 0;         // the program segment prefix
    uint16_t LoadSegment = 0; // where the image starts (PSP + 10h)
    uint16_t Environment = 0;
    std::string DosPath;      // "C:\HELLO.EXE", as the environment gives it
    TRegisters Entry;         // the registers the program starts with
};

// The file control block DOS parses from a parameter (function 29h): drive (0 for the default,
// 1 for A:), then name and extension in eleven places, upper case, "*" spread into "?"; `valid`
// false when it names a drive other than C:.
std::string ParseFcbName(std::string_view parameter, bool& valid);

// The name a program has in drive C:: its own when it is a short DOS name, else one made from it
// ("lab 1.v2.exe" gives "LAB1V2.EXE").
std::string ProgramDosName(std::string_view fileName);

// Reads and loads the program at `hostPath`; `tail` is what follows the program's name on the
// command line, in DOS's bytes (code page 866). Throws TLoadError.
TLoadedProgram LoadProgram(TDosMemory& memory, TMemoryArena& arena, const std::string& hostPath, std::string_view tail);

} // namespace korvel
