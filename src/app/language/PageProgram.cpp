/*
 * Builds the program of a page's text on request and caches it. View rebuilds only when the text's
 * version, the document's path or an INCLUDE file has changed, and otherwise returns the program
 * it built last.
 */
#include "PageProgram.h"

namespace korvel {

namespace {

// The page's lines as the model reads them, on the user-interface thread.
class TTextLinesSource final : public ILineSource {
public:
    // Reads the page's lines through a reference with no copy, so those lines must outlive this
    // source and any program built from it.
    explicit TTextLinesSource(const TTextLines& lines) : lines_(lines) {}
    int LineCount() const override { return lines_.Count(); }
    std::string_view Line(int line) const override { return lines_[line]; }

private:
    const TTextLines& lines_;
};

} // namespace

TPageProgram::TPageProgram(const TTextLines& lines, std::function<std::string()> path, std::function<uint64_t()> version)
    : lines_(lines), path_(std::move(path)), version_(std::move(version)) {}

TProgramView TPageProgram::View() {
    // The cached program is dropped, so a text cut back below the limit is assembled afresh.
    if (lines_.Count() > kMostLines) {
        program_.reset();
        return {};
    }
    const uint64_t version = version_();
    std::string path = path_();
    // INCLUDE files edited elsewhere count as a change too.
    const bool includesChanged = !includes_.Refresh().empty();
    if (!program_ || version != programVersion_ || path != programPath_ || includesChanged) {
        auto file = std::make_shared<TProgramFile>();
        auto text = std::make_shared<TTextLinesSource>(lines_);
        file->Index = TDocumentIndex::Build(*text);
        file->Text = std::move(text);
        file->Path = path;
        program_ = std::make_shared<const TProgram>(TProgram::Assemble(std::move(file), includes_));
        programVersion_ = version;
        programPath_ = std::move(path);
    }
    return {program_, 0};
}

} // namespace korvel
