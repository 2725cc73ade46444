#include "TemplatesManager.h"

#include "DirectoryListing.h"
#include "FileIO.h"
#include "LineSplitting.h"
#include "ProfileFile.h"
#include "TextLines.h"

#include <utility>

namespace korvel {

namespace {

// A description file that is not a regular file (a FIFO would block the read, a device would
// never end) reads as missing, which gives the fallback "Error".
TProfileFile ReadDescriptionFile(const std::string& path) {
    return FileExists(path) ? TProfileFile(path) : TProfileFile::FromText({});
}

} // namespace

void TTemplatesManager::LoadTemplates(std::string_view language, const std::string& folder) {
    entries_.clear();
    const std::string templates = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    for (const TDirectoryEntry& entry : ListDirectory(templates, "*.ini")) {
        if (entry.IsDirectory) continue;
        const std::string base = ExtractNamePart(entry.Name, false);
        const std::string textPath = templates + base + ".txt";
        if (!FileExists(textPath)) continue; // a description without its text is no template

        RTemplate record;
        const TProfileFile descriptions = ReadDescriptionFile(templates + base + ".ini");
        const std::string fallback = descriptions.ReadString("Main", language, "Error");
        record.Description = descriptions.ReadString("Description", language, fallback);
        // A failed read leaves this record out and the ones before it in place. A NUL ends the text.
        const std::string text = ReadFileBytes(textPath);
        const std::string_view used = std::string_view(text).substr(0, text.find('\0'));
        record.Lines = StringListFromText(used);
        record.Encoding = DetectEncoding(used);
        entries_.push_back(std::move(record));
    }
}

int32_t TTemplatesManager::Count() const { return static_cast<int32_t>(entries_.size()); }

void TTemplatesManager::FillList(std::vector<std::string>& items) const {
    items.clear();
    for (const RTemplate& entry : entries_) items.push_back(entry.Description);
}

void TTemplatesManager::AppendTemplate(int32_t index, TTextLines& lines) const {
    if (index < 0 || index >= Count()) return;
    const RTemplate& entry = entries_[static_cast<size_t>(index)];
    if (entry.Encoding == lines.Encoding()) {
        lines.AppendLines(entry.Lines);
        return;
    }
    std::vector<std::string> converted;
    converted.reserve(entry.Lines.size());
    for (const std::string& line : entry.Lines) {
        converted.push_back(EncodeExactly(lines.Encoding(), Decode(entry.Encoding, line)));
    }
    lines.AppendLines(converted);
}

std::string TTemplatesManager::ExtractNamePart(std::string_view fileName, bool keepExtension) {
    const size_t backslash = fileName.rfind('\\');
    std::string_view part = backslash == std::string_view::npos ? fileName : fileName.substr(backslash + 1);
    if (!keepExtension) {
        // A name whose only dot is its first character (".ini") is all name and no extension.
        const size_t dot = part.rfind('.');
        if (dot != std::string_view::npos && dot > 0) part = part.substr(0, dot);
    }
    return std::string(part);
}

} // namespace korvel
