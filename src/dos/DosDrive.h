// Drive C: of the machine: one host folder (the program's), whose files and folders a program
// reaches by DOS names and nothing outside it. A name is looked up as DOS would find it, ignoring
// letter case (NameLookup.h); a host name that is no short DOS name ("lab 1.asm", "отчёт.txt") is
// not seen at all (IsVisibleDosName). ".." above the drive's root stays at the root (as in
// DOSBox); other drives and symbolic links that lead out of the folder are refused with DOS's
// error codes, whatever way a program spells them.
#pragma once

#include "DosErrors.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TDosPath {
    TDosError Error = TDosError::None; // PathNotFound, AccessDenied; the entry itself may be missing
    std::string Host;                  // where it is or would be
    std::string Name;                  // its DOS name ("DATA.TXT"); empty for the root
    bool Exists = false;
    bool IsDirectory = false;
    bool IsRoot = false;
};

class TDosDrive {
public:
    // `folder` must exist; it is taken as its real path.
    explicit TDosDrive(const std::string& folder);

    const std::string& Root() const { return root_; }
    // The current folder as function 47h gives it: "" at the root, else "SUB\DEEPER".
    std::string CurrentDirectory() const;
    // Function 3Bh.
    TDosError ChangeDirectory(std::string_view path);

    // A program's path ("DATA.TXT", "C:\SUB\..\X.DAT", "sub/y"): the folders on the way must be
    // there; the last part may be missing (Exists false). A last part that is no DOS name gives
    // FileNotFound, a folder on the way that is missing or no DOS name gives PathNotFound.
    TDosPath Resolve(std::string_view path) const;

    // The folder that holds the path's last part, which is handed back as written in `last`
    // (a search's pattern, "*.TXT"); empty when the path ends at a folder.
    TDosPath ResolveParent(std::string_view path, std::string& last) const;

    // Whether a host path (a folder's entry) leads somewhere inside the drive.
    bool Contains(const std::string& hostPath) const;

private:
    struct TParsed {
        TDosError Error = TDosError::None;
        std::vector<std::string> Folders; // DOS names from the root
        std::string Last;                 // as written; empty when the path ends at a folder
    };
    TParsed Parse(std::string_view path) const;
    // Follows the DOS folder names from the root; false when one is missing or leads out.
    bool HostFolder(const std::vector<std::string>& folders, std::string& host) const;
    bool Inside(const std::string& realPath) const;

    std::string root_;
    std::vector<std::string> current_;
};

} // namespace korvel
