// Sources for the language tests: documents held in memory, INCLUDE files written to a temporary
// folder, and places found by the text they hold, so that tables read as the source does.
#pragma once

#include "IncludeFiles.h"
#include "Program.h"
#include "TemporaryFolder.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvel::test {

inline std::shared_ptr<const TProgramFile> MakeFile(std::string path, std::string text) {
    auto file = std::make_shared<TProgramFile>();
    auto lines = std::make_shared<TBytesLineSource>(std::move(text));
    file->Index = TDocumentIndex::Build(*lines);
    file->Text = std::move(lines);
    file->Path = std::move(path);
    return file;
}

// The line and column of the `nth` (from 0) occurrence of `word` as a whole word in `text`.
struct TWordPlace {
    int Line = -1;
    int Column = -1;
};

inline bool IsWordByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
           c == '$' || c == '?';
}

inline TWordPlace FindWord(std::string_view text, std::string_view word, int nth = 0) {
    TWordPlace place{0, 0};
    size_t lineStart = 0;
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (text[at] == '\n') {
            ++place.Line;
            lineStart = at + 1;
            continue;
        }
        if (text.compare(at, word.size(), word) != 0) continue;
        if (at > 0 && IsWordByte(text[at - 1])) continue;
        if (at + word.size() < text.size() && IsWordByte(text[at + word.size()])) continue;
        if (nth-- > 0) continue;
        place.Column = static_cast<int>(at - lineStart);
        return place;
    }
    throw std::logic_error("no such word in the fixture: " + std::string(word));
}

// A folder of source files, and the program of one of them.
class TSourceFolder {
public:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder_.PathOf(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TProgram Assemble(const std::string& rootName) {
        const std::string path = folder_.PathOf(rootName);
        std::shared_ptr<const TProgramFile> root = includes_.Open(path);
        if (!root) throw std::logic_error("cannot read the fixture " + path);
        return TProgram::Assemble(root, includes_);
    }

    std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
    TIncludeFiles& Includes() { return includes_; }

private:
    TemporaryFolder folder_;
    TIncludeFiles includes_;
};

} // namespace korvel::test
