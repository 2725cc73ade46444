#include "DosDrive.h"

#include "AsciiCase.h"
#include "DosNames.h"
#include "NameLookup.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include <sys/stat.h>

namespace korvel {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The real path (symbolic links followed), nullopt when it cannot be made (a dangling link).
std::optional<std::string> RealPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

} // namespace

TDosDrive::TDosDrive(const std::string& folder) {
    std::optional<std::string> real = RealPath(folder);
    if (!real) throw std::runtime_error("no folder " + folder);
    root_ = std::move(*real);
}

bool TDosDrive::Inside(const std::string& realPath) const {
    if (realPath == root_) return true;
    const std::string prefix = root_ == "/" ? root_ : root_ + "/";
    return realPath.compare(0, prefix.size(), prefix) == 0;
}

bool TDosDrive::Contains(const std::string& hostPath) const {
    const std::optional<std::string> real = RealPath(hostPath);
    return real && Inside(*real);
}

std::string TDosDrive::CurrentDirectory() const {
    std::string text;
    for (const std::string& folder : current_) {
        if (!text.empty()) text += '\\';
        text += folder;
    }
    return text;
}

TDosDrive::TParsed TDosDrive::Parse(std::string_view path) const {
    TParsed parsed;
    if (path.size() >= 2 && path[1] == ':') {
        if (AsciiUpper(path[0]) != 'C') {
            parsed.Error = TDosError::PathNotFound;
            return parsed;
        }
        path.remove_prefix(2);
    }
    if (!path.empty() && IsSeparator(path.front())) {
        path.remove_prefix(1);
    } else {
        parsed.Folders = current_;
    }
    while (!path.empty()) {
        size_t end = 0;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string_view part = path.substr(0, end);
        const bool last = end == path.size();
        path.remove_prefix(last ? end : end + 1);
        if (part == "." || part.empty()) continue;
        if (part == "..") {
            // The root has no parent: ".." there stays at the root, as DOSBox has it.
            if (!parsed.Folders.empty()) parsed.Folders.pop_back();
            continue;
        }
        if (last) {
            parsed.Last = std::string(part);
            break;
        }
        std::optional<std::string> name = DosFileName(part);
        if (!name) {
            parsed.Error = TDosError::PathNotFound;
            return parsed;
        }
        parsed.Folders.push_back(std::move(*name));
    }
    return parsed;
}

bool TDosDrive::HostFolder(const std::vector<std::string>& folders, std::string& host) const {
    host = root_;
    for (const std::string& folder : folders) {
        const std::optional<std::string> found = FindIgnoringCase(host, folder, true);
        if (!found) return false;
        const std::optional<std::string> real = RealPath(*found);
        if (!real || !Inside(*real)) return false;
        host = *real;
    }
    return true;
}

TDosPath TDosDrive::ResolveParent(std::string_view path, std::string& last) const {
    TDosPath result;
    const TParsed parsed = Parse(path);
    last = parsed.Last;
    if (parsed.Error != TDosError::None || !HostFolder(parsed.Folders, result.Host)) {
        result.Error = TDosError::PathNotFound;
        return result;
    }
    result.Exists = result.IsDirectory = true;
    result.IsRoot = parsed.Folders.empty();
    if (!parsed.Folders.empty()) result.Name = parsed.Folders.back();
    return result;
}

TDosPath TDosDrive::Resolve(std::string_view path) const {
    std::string last;
    TDosPath folder = ResolveParent(path, last);
    if (folder.Error != TDosError::None || last.empty()) return folder;

    TDosPath result;
    const std::optional<std::string> name = DosFileName(last);
    if (!name) {
        result.Error = TDosError::FileNotFound;
        return result;
    }
    result.Name = *name;
    std::optional<std::string> found = FindIgnoringCase(folder.Host, *name, false);
    if (!found) found = FindIgnoringCase(folder.Host, *name, true);
    if (!found) {
        result.Host = folder.Host + "/" + *name;
        return result;
    }
    // A symbolic link counts only when it leads to somewhere inside the drive.
    const std::optional<std::string> real = RealPath(*found);
    if (!real || !Inside(*real)) {
        result.Error = TDosError::AccessDenied;
        return result;
    }
    struct stat info {};
    result.Host = *real;
    result.Exists = ::stat(real->c_str(), &info) == 0;
    result.IsDirectory = result.Exists && S_ISDIR(info.st_mode);
    return result;
}

TDosError TDosDrive::ChangeDirectory(std::string_view path) {
    TParsed parsed = Parse(path);
    if (parsed.Error != TDosError::None) return TDosError::PathNotFound;
    if (!parsed.Last.empty()) {
        std::optional<std::string> name = DosFileName(parsed.Last);
        if (!name) return TDosError::PathNotFound;
        parsed.Folders.push_back(std::move(*name));
    }
    std::string host;
    if (!HostFolder(parsed.Folders, host)) return TDosError::PathNotFound;
    current_ = std::move(parsed.Folders);
    return TDosError::None;
}

} // namespace korvel
