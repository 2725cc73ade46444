// Fuzz target: the template library on a folder of one template whose description file and text
// file come from the input (the description up to the first NUL byte, the text after it; the
// first byte picks the base name). The library is loaded in both languages and its template
// appended to a text, checking that the lines are the text's lines, cut at its first NUL.
#include "FileIO.h"
#include "FuzzScratchFolder.h"
#include "LineSplitting.h"
#include "ProfileFile.h"
#include "TemplatesManager.h"
#include "TextLines.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korvel;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Base names with dots where the extension rules have traps.
constexpr std::array<std::string_view, 4> BaseNames = {"loop", "x.y", ".ini", "\xD0\xA6\xD0\xB8\xD0\xBA\xD0\xBB"};

// Makes ./Templates hold exactly the description and text of `base`.
void WriteTemplate(std::string_view base, std::string_view description, std::string_view text) {
    const std::filesystem::path folder = fuzz::ScratchFolder() / "Templates";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directory(folder);
    WriteFileAtomically((folder / (std::string(base) + ".ini")).string(), description);
    WriteFileAtomically((folder / (std::string(base) + ".txt")).string(), text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view base = BaseNames[data[0] % BaseNames.size()];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = input.find('\0');
    const std::string_view description = input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    static const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(fuzz::ScratchFolder());
    WriteTemplate(base, description, text);

    const std::string_view beforeNul = text.substr(0, text.find('\0'));
    const std::vector<std::string> expectedLines = StringListFromText(beforeNul);
    const TProfileFile profile = TProfileFile::FromText(description);
    for (const std::string_view language : {"English", "Russian"}) {
        TTemplatesManager library;
        library.LoadTemplates(language);
        Check(library.Count() == 1);
        const RTemplate& entry = library.Entries().front();
        Check(entry.Description ==
              profile.ReadString("Description", language, profile.ReadString("Main", language, "Error")));
        Check(entry.Lines == expectedLines);
        for (const std::string& line : entry.Lines) Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);

        std::vector<std::string> items = {"stale"};
        library.FillList(items);
        Check(items == std::vector<std::string>{entry.Description});

        TTextLines lines;
        lines.LoadFromBytes("mov ax, bx");
        library.AppendTemplate(0, lines);
        library.AppendTemplate(1, lines);
        library.AppendTemplate(-1, lines);
        Check(lines.Line(0) == "mov ax, bx");
        Check(lines.Count() == static_cast<int>(entry.Lines.size()) + (entry.Lines.empty() ? 1 : 2));
        for (size_t i = 0; i < entry.Lines.size(); ++i) Check(lines.Line(static_cast<int>(i) + 1) == entry.Lines[i]);
    }
    std::filesystem::current_path(home);
    return 0;
}
