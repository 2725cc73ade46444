// A folder of the build's own, made fresh for one run of the emulator and removed with it. Its
// path is plain ASCII without spaces or quotes (under $TMPDIR when that is such a path, else
// /tmp), so every emulator can mount it, whatever the user's folders are called; the user's
// folders and tools are reached through symbolic links inside it, which removal never follows.
// It is locked (flock) as long as it lives, so that a folder nobody holds is one a Korvel that
// was killed left behind.
#pragma once

#include "FileDescriptor.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

class TPrivateFolder {
public:
    // Makes the folder; throws FileCreateError when it cannot.
    TPrivateFolder();
    // Removes the folder and everything in it; links are removed, not followed.
    ~TPrivateFolder();
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string PathOf(std::string_view name) const;

    // A symbolic link `name` to `target`. Throws FileCreateError.
    void Link(std::string_view name, const std::string& target) const;
    // Throws FileCreateError.
    void Write(std::string_view name, std::string_view bytes) const;
    // A folder `name`. Throws FileCreateError.
    void MakeFolder(std::string_view name) const;
    // The file's bytes, nullopt when it is not there or cannot be read.
    std::optional<std::string> Read(std::string_view name) const;

private:
    std::string path_;
    FileDescriptor lock_{-1};
};

// Removes the private folders (of this user) that no running Korvel holds: what Korvels that
// were killed or crashed left. Never one a running Korvel holds, whoever's turn it is.
void RemoveAbandonedPrivateFolders();

// Whether a path can be written into an emulator's configuration as it stands.
bool IsPlainAsciiPath(std::string_view path);

} // namespace korvel
