#include "UserChoices.h"

#include "FileIO.h"
#include "LineSplitting.h"
#include "UserFolders.h"

#include <algorithm>

namespace korvel {

// Anything that stops the read counts as no file.
std::string ReadChoiceFile(const std::string& path) {
    if (!FileExists(path)) return {};
    try {
        return ReadFileBytes(path);
    } catch (const std::exception&) {
        return {};
    }
}

void WriteChoiceFile(const std::string& path, const std::string& text) {
    if (path.rfind(UserConfigFolder() + '/', 0) == 0) EnsureUserConfigFolder();
    WriteFileAtomically(path, text);
}

TRecentFiles::TRecentFiles(std::string storePath) : storePath_(std::move(storePath)) { Reload(); }

void TRecentFiles::Reload() {
    paths_.clear();
    for (std::string& line : StringListFromText(ReadChoiceFile(storePath_))) {
        if (line.empty() || std::find(paths_.begin(), paths_.end(), line) != paths_.end()) continue;
        paths_.push_back(std::move(line));
        if (paths_.size() == Capacity) break;
    }
}

void TRecentFiles::Add(const std::string& path) {
    Reload();
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos) return;
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > Capacity) paths_.resize(Capacity);
    Save();
}

void TRecentFiles::Clear() {
    paths_.clear();
    Save();
}

void TRecentFiles::Save() const {
    std::string text;
    for (const std::string& path : paths_) text += path + '\n';
    WriteChoiceFile(storePath_, text);
}

std::string RecentFilesStorePath() { return UserConfigFolder() + "/recent-files"; }

std::string NewDocumentEncodingStorePath() { return UserConfigFolder() + "/new-document-encoding"; }

TTextEncoding ReadNewDocumentEncoding(const std::string& storePath) {
    const std::vector<std::string> lines = StringListFromText(ReadChoiceFile(storePath));
    if (lines.empty()) return TTextEncoding::Utf8;
    return EncodingByName(lines.front()).value_or(TTextEncoding::Utf8);
}

void SaveNewDocumentEncoding(const std::string& storePath, TTextEncoding encoding) {
    WriteChoiceFile(storePath, std::string(EncodingName(encoding)) + '\n');
}

} // namespace korvel
