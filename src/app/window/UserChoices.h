// What Korvel remembers of the user between runs, in the user's config folder
// ($XDG_CONFIG_HOME/korvel), never in the workspace, whose Settings.ini stays read-only: the
// recently opened files and the encoding that new documents take.
#pragma once

#include "TextCodec.h"

#include <string>
#include <vector>

namespace korvel {

// A small file of the user's choices: its text, or nothing when it is missing or cannot be read
// (a choice not made), and its writing, which makes the config folder first when the file lives
// there and throws FileCreateError when it cannot be written.
std::string ReadChoiceFile(const std::string& path);
void WriteChoiceFile(const std::string& path, const std::string& text);

// The files opened last, most recent first, at most ten: the file "recent-files", one absolute
// path a line. Every change reads the file again first, so that two Korvels running at once both
// add to it.
class TRecentFiles {
public:
    static constexpr size_t Capacity = 10;

    // `storePath`: the list's file; RecentFilesStorePath() in the program.
    explicit TRecentFiles(std::string storePath);

    // Reads the list from its file; a missing or unreadable file is an empty list.
    void Reload();
    const std::vector<std::string>& Paths() const { return paths_; }

    // Puts `path` first (an earlier entry of it goes; the eleventh falls off) and writes the list.
    // A path that holds a line break cannot be kept and is left out. Throws FileCreateError when
    // the list cannot be written; the list in memory has changed all the same.
    void Add(const std::string& path);
    // Empties the list and writes it; throws FileCreateError as Add does.
    void Clear();

private:
    void Save() const;

    std::string storePath_;
    std::vector<std::string> paths_;
};

std::string RecentFilesStorePath();

// The encoding new documents take: the file "new-document-encoding" holds its name. UTF-8 until
// the user chooses; a name that is not an encoding's counts as no choice.
std::string NewDocumentEncodingStorePath();
TTextEncoding ReadNewDocumentEncoding(const std::string& storePath);
// Throws FileCreateError when the choice cannot be written.
void SaveNewDocumentEncoding(const std::string& storePath, TTextEncoding encoding);

} // namespace korvel
