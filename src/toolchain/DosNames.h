// Names on both sides of the emulator. A DOS tool can open only short ASCII names, while the
// user's files may have long names with Cyrillic letters, spaces and several dots. The build
// gives the document a short name of its own inside its private folder and maps every name the
// tools print back to the user's files; what it makes goes beside the document under the
// document's own name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel {

// The base of the short name the document gets inside the build ("HELLO" for "hello.asm"): the
// letters, digits and underscores of its name without the last extension, upper-cased, at most
// eight; "PROGRAM" when none are left. A base that DOS would take for a device gets an underscore
// ("CON_" for "con.asm").
std::string ShortDosBaseName(std::string_view fileName);

// A file name as DOS takes it from a program: upper case, the base cut to eight characters and the
// extension to three ("readme.text" gives "README.TEX"). Nullopt for a name DOS has no file for:
// empty, more than one dot, or a character DOS does not allow in names (blanks, wildcards,
// "\"/:<>|+=;,[] and the like, control characters); characters beyond ASCII are refused too, so
// that every name a program makes is one it can see again (IsVisibleDosName).
std::optional<std::string> DosFileName(std::string_view name);

// Whether a DOS program sees a host file under its own name: a short name as it stands (at most
// eight characters, a dot and at most three), of ASCII characters DOS allows. Others ("lab 1.asm",
// "отчёт.txt", "notes.text") stay out of the program's sight: it can neither find nor open them.
bool IsVisibleDosName(std::string_view name);

// Whether DOS takes a file name with this base (any extension, any letter case) for one of its
// devices: "CON", "NUL", "PRN", "AUX", "COM1" to "COM9", "LPT1" to "LPT9", "CLOCK$" and the
// memory managers' drivers. Opening "CON.ASM" reads the keyboard, writing "NUL.OBJ" writes nothing.
bool IsDosDeviceName(std::string_view base);

// The file the build writes beside a document: "/w/lab.1.asm" with "exe" gives "/w/lab.1.exe".
// The extension is upper case when the document's is ("PROG.ASM" gives "PROG.EXE"), and a file
// that is already there under the same name in another letter case is the one used.
std::string ProductPath(const std::string& documentPath, std::string_view extension);

// Maps the DOS names the tools print back to the user's files. The document is known inside the
// build by its short name; the files it includes are reached through a drive folder that stands
// for the document's folder.
class TDosNameMap {
public:
    // `shortSourceName` is the document's name in the build ("HELLO.ASM"); `folderAlias` the DOS
    // path that stands for the document's folder ("C:\SRC").
    TDosNameMap(std::string documentPath, std::string shortSourceName, std::string folderAlias);

    // Another file the build knows by a short name of its own ("LONGMA~1.INC").
    void Add(std::string shortName, std::string path);

    // The user's file that a name printed by a tool stands for ("hello.asm", "LONGMA~1.INC",
    // "C:\SRC\IO.INC", "lib\io.inc"), found as DOS finds it (ignoring letter case); nullopt
    // when there is none.
    std::optional<std::string> Resolve(std::string_view dosName) const;

    const std::string& DocumentPath() const { return documentPath_; }

private:
    std::string documentPath_;
    std::vector<std::pair<std::string, std::string>> shortNames_; // short name, the user's file
    std::string folderAlias_;
};

} // namespace korvel
