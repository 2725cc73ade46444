// Where recovery copies live: $XDG_STATE_HOME/korvel/recovery, one folder ("run-XXXXXX") for
// each run of the program, locked (flock) while that run goes on. The kernel lets go of the lock when a program
// ends in any way, so an unlocked folder is what a run left behind, and two programs never take
// each other's copies: a folder is only ever taken by locking it first.
#pragma once

#include "FileDescriptor.h"

#include <memory>
#include <string>
#include <vector>

namespace korvel {

class TRecoveryFolder {
public:
    // The folder holding the runs' folders (not created).
    static std::string Root();
    // A new folder for this run under `root`, locked; throws FileCreateError.
    static std::unique_ptr<TRecoveryFolder> Create(const std::string& root);
    // The folders under `root` that no running program holds, each locked for the caller now.
    static std::vector<std::unique_ptr<TRecoveryFolder>> TakeLeftovers(const std::string& root);

    TRecoveryFolder(const TRecoveryFolder&) = delete;
    TRecoveryFolder& operator=(const TRecoveryFolder&) = delete;
    // Lets go of the lock; the folder stays.
    ~TRecoveryFolder() = default;

    const std::string& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }
    // The recovery copies in it, full paths, in order of their names.
    std::vector<std::string> Copies() const;
    // Removes the folder once it holds no copy (the lock file and stray temporary files go
    // with it); a folder with copies stays.
    void RemoveIfEmpty();

    // Moves a copy that cannot be read into the folder "damaged" under `root`, where it is kept for
    // the user, and gives its new path (the old one when it could not be moved).
    static std::string KeepDamaged(const std::string& root, const std::string& copy);

private:
    TRecoveryFolder(std::string path, int lock) : path_(std::move(path)), lock_(lock) {}

    std::string path_;
    FileDescriptor lock_;
};

} // namespace korvel
