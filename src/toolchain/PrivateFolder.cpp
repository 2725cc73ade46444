#include "PrivateFolder.h"

#include "FileErrors.h"
#include "FileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace korvel {

namespace {

std::string BaseFolder() {
    const char* temporary = std::getenv("TMPDIR");
    if (temporary != nullptr && temporary[0] == '/' && IsPlainAsciiPath(temporary)) {
        std::string base = temporary;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        return base;
    }
    return "/tmp";
}

} // namespace

bool IsPlainAsciiPath(std::string_view path) {
    if (path.empty()) return false;
    for (const char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

TPrivateFolder::TPrivateFolder() {
    std::string pattern = BaseFolder() + "/korvel-build-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw FileCreateError(pattern, errno);
    path_ = pattern;
}

TPrivateFolder::~TPrivateFolder() {
    // remove_all deletes a symbolic link itself and never what it points to, so the user's
    // folders and tools linked in here are safe.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TPrivateFolder::PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

void TPrivateFolder::Link(std::string_view name, const std::string& target) const {
    const std::string path = PathOf(name);
    if (::symlink(target.c_str(), path.c_str()) != 0) throw FileCreateError(path, errno);
}

void TPrivateFolder::Write(std::string_view name, std::string_view bytes) const {
    // A scratch file for one run: no need to wait for the disk as a document's save does.
    const std::string path = PathOf(name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw FileCreateError(path, errno);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            const int error = count < 0 ? errno : EIO;
            ::close(fd);
            throw FileCreateError(path, error);
        }
        written += static_cast<size_t>(count);
    }
    if (::close(fd) != 0) throw FileCreateError(path, errno);
}

void TPrivateFolder::MakeFolder(std::string_view name) const {
    const std::string path = PathOf(name);
    if (::mkdir(path.c_str(), 0700) != 0) throw FileCreateError(path, errno);
}

std::optional<std::string> TPrivateFolder::Read(std::string_view name) const {
    const std::string path = PathOf(name);
    if (!FileExists(path)) return std::nullopt;
    try {
        return ReadFileBytes(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace korvel
