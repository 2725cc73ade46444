#include "FileSearch.h"

#include "AsciiCase.h"
#include "DirectoryListing.h"
#include "DosNames.h"

#include <ctime>

#include <sys/stat.h>

namespace korvel {

namespace {

constexpr size_t SearchesKept = 64;
constexpr uint32_t Signature = 0x4B525653; // marks an area that holds one of our searches

// Name or extension into `width` places: "*" fills the rest with "?", blanks pad.
void Spread(std::string_view part, size_t width, std::string& out) {
    size_t placed = 0;
    for (const char c : part) {
        if (placed == width) break;
        if (c == '*') {
            while (placed < width) {
                out += '?';
                ++placed;
            }
            break;
        }
        out += AsciiUpper(c);
        ++placed;
    }
    out.append(width - placed, ' ');
}

TFoundEntry EntryOf(const std::string& name, const struct stat& info, bool directory) {
    TFoundEntry entry;
    entry.Name = name;
    entry.Attributes = directory ? AttributeDirectory : AttributeArchive;
    if ((info.st_mode & S_IWUSR) == 0) entry.Attributes |= AttributeReadOnly;
    DosDateTime(static_cast<int64_t>(info.st_mtime), entry.Time, entry.Date);
    entry.Size = directory ? 0 : static_cast<uint32_t>(info.st_size);
    return entry;
}

} // namespace

std::string FcbPattern(std::string_view name) {
    std::string pattern;
    if (name == "." || name == "..") {
        pattern = name;
        pattern.append(11 - name.size(), ' ');
        return pattern;
    }
    const size_t dot = name.find('.');
    Spread(name.substr(0, dot), 8, pattern);
    Spread(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), 3, pattern);
    return pattern;
}

bool MatchesPattern(std::string_view fcbPattern, std::string_view name) {
    const std::string spread = FcbPattern(name);
    for (size_t i = 0; i < spread.size(); ++i) {
        if (fcbPattern[i] != '?' && fcbPattern[i] != spread[i]) return false;
    }
    return true;
}

void DosDateTime(int64_t secondsSinceEpoch, uint16_t& time, uint16_t& date) {
    const std::time_t seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    if (local.tm_year < 80) local = std::tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

TDosError TFileSearches::First(const TDosDrive& drive, std::string_view path, uint8_t attributes, TDosMemory& memory,
                               uint32_t transferArea) {
    std::string last;
    const TDosPath folder = drive.ResolveParent(path, last);
    if (folder.Error != TDosError::None) return folder.Error;
    if (last.empty()) last = "*.*";
    const std::string pattern = FcbPattern(last);
    // A search for the volume label alone finds none: the drive has no label.
    const bool wantDirectories = (attributes & AttributeDirectory) != 0;

    TSearch search;
    search.Id = nextId_++;
    if (attributes != AttributeVolume) {
        if (!folder.IsRoot && wantDirectories) {
            struct stat info {};
            if (::stat(folder.Host.c_str(), &info) == 0) {
                for (const char* dots : {".", ".."}) {
                    if (MatchesPattern(pattern, dots)) search.Entries.push_back(EntryOf(dots, info, true));
                }
            }
        }
        for (const TDirectoryEntry& entry : ListDirectory(folder.Host, "*")) {
            if (!IsVisibleDosName(entry.Name) || (entry.IsDirectory && !wantDirectories)) continue;
            const std::string hostPath = folder.Host + "/" + entry.Name;
            struct stat info {};
            if (::stat(hostPath.c_str(), &info) != 0 || !drive.Contains(hostPath)) continue;
            if (!entry.IsDirectory && !S_ISREG(info.st_mode)) continue;
            const std::string name = *DosFileName(entry.Name);
            if (MatchesPattern(pattern, name)) search.Entries.push_back(EntryOf(name, info, entry.IsDirectory));
        }
    }
    if (search.Entries.empty()) return TDosError::NoMoreFiles;
    searches_.push_back(std::move(search));
    if (searches_.size() > SearchesKept) searches_.pop_front();
    return Hand(searches_.back(), 0, memory, transferArea);
}

TDosError TFileSearches::Next(TDosMemory& memory, uint32_t transferArea) {
    if (memory.Dword(transferArea) != Signature) return TDosError::NoMoreFiles;
    const uint32_t id = memory.Dword(transferArea + 4);
    const uint32_t index = memory.Dword(transferArea + 8);
    for (TSearch& search : searches_) {
        if (search.Id == id) return Hand(search, index, memory, transferArea);
    }
    return TDosError::NoMoreFiles;
}

TDosError TFileSearches::Hand(TSearch& search, uint32_t index, TDosMemory& memory, uint32_t transferArea) const {
    if (index >= search.Entries.size()) return TDosError::NoMoreFiles;
    const TFoundEntry& entry = search.Entries[index];
    memory.Fill(transferArea, 0x2B, 0);
    memory.SetDword(transferArea, Signature);
    memory.SetDword(transferArea + 4, search.Id);
    memory.SetDword(transferArea + 8, index + 1);
    memory.SetByte(transferArea + 0x15, entry.Attributes);
    memory.SetWord(transferArea + 0x16, entry.Time);
    memory.SetWord(transferArea + 0x18, entry.Date);
    memory.SetDword(transferArea + 0x1A, entry.Size);
    memory.Write(transferArea + 0x1E, entry.Name);
    return TDosError::None;
}

} // namespace korvel
