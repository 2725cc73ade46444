#include "IncludeFiles.h"

#include "FileErrors.h"
#include "FileIO.h"
#include "IncludeNames.h"
#include "PathParts.h"

#include <filesystem>
#include <sys/stat.h>

namespace korvel {

std::optional<std::string> FindIncludeFile(const std::string& documentPath, std::string_view name) {
    // As the build finds the files it hands to the assembler.
    const std::string folder = documentPath.empty() ? std::string(".") : FolderOf(documentPath);
    return FindIncludedFile(folder, folder, name);
}

std::optional<TFileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    TFileStamp stamp;
    stamp.Device = static_cast<unsigned long long>(info.st_dev);
    stamp.Inode = static_cast<unsigned long long>(info.st_ino);
    stamp.Size = static_cast<long long>(info.st_size);
    stamp.ModifiedNanoseconds = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    stamp.ChangedNanoseconds = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
    return stamp;
}

std::string TIncludeFiles::Key(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real.string();
}

void TIncludeFiles::SetOpenDocument(std::shared_ptr<const TProgramFile> file) {
    if (!file || file->Path.empty()) return;
    open_[Key(file->Path)] = std::move(file);
}

void TIncludeFiles::CloseDocument(const std::string& path) {
    open_.erase(Key(path));
}

std::shared_ptr<const TProgramFile> TIncludeFiles::Read(const std::string& path, TFileStamp& stamp) {
    const std::optional<TFileStamp> found = StampOf(path);
    if (!found) return nullptr;
    stamp = *found;
    auto file = std::make_shared<TProgramFile>();
    try {
        auto text = std::make_shared<TBytesLineSource>(ReadFileBytes(path));
        file->Index = TDocumentIndex::Build(*text);
        file->Text = std::move(text);
    } catch (const FileOpenError&) {
        return nullptr;
    }
    file->Path = path;
    return file;
}

std::shared_ptr<const TProgramFile> TIncludeFiles::Open(const std::string& path) {
    const std::string key = Key(path);
    if (const auto open = open_.find(key); open != open_.end()) return open->second;
    if (const auto known = disk_.find(key); known != disk_.end()) return known->second.File;
    TDiskFile entry;
    entry.File = Read(path, entry.Stamp);
    if (!entry.File) return nullptr;
    return disk_.emplace(key, std::move(entry)).first->second.File;
}

std::vector<std::string> TIncludeFiles::Refresh() {
    std::vector<std::string> changed;
    for (auto entry = disk_.begin(); entry != disk_.end();) {
        const std::string& path = entry->second.File->Path;
        const std::optional<TFileStamp> stamp = StampOf(path);
        if (stamp && *stamp == entry->second.Stamp) {
            ++entry;
            continue;
        }
        changed.push_back(path);
        TFileStamp newStamp;
        std::shared_ptr<const TProgramFile> file = stamp ? Read(path, newStamp) : nullptr;
        if (file) {
            entry->second = {newStamp, std::move(file)};
            ++entry;
        } else {
            entry = disk_.erase(entry);
        }
    }
    return changed;
}

} // namespace korvel
