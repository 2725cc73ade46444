// Fuzz target: the settings reader on any bytes, read from a file as the program reads
// Settings.ini. Every section and key name the text mentions is looked up, in its own letter case
// and in others, and the answers are checked against what the reader promises.
#include "FileIO.h"
#include "FuzzScratchFolder.h"
#include "IntegerParsing.h"
#include "ProfileFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korvel;

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string WithCase(std::string_view text, bool upper) {
    std::string changed(text);
    for (char& c : changed) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return changed;
}

// Candidate names: the text between '[' and ']' and before '=' of every line, untrimmed and
// trimmed, so that lookups hit as well as miss.
std::vector<std::string> NamesIn(std::string_view text) {
    std::vector<std::string> names = {"Main", "Language", "EnableTemplates", ""};
    size_t pos = 0;
    while (pos <= text.size() && names.size() < 64) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        if (const size_t open = line.find('['); open != std::string_view::npos) {
            names.emplace_back(line.substr(open + 1, line.find(']', open) - open - 1));
        }
        if (const size_t equals = line.find('='); equals != std::string_view::npos) names.emplace_back(line.substr(0, equals));
        pos = end + 1;
    }
    const size_t found = names.size();
    for (size_t i = 0; i < found; ++i) {
        std::string_view name = names[i];
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
        names.emplace_back(name);
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string path = (fuzz::ScratchFolder() / "Settings.ini").string();
    WriteFileAtomically(path, text);
    const TProfileFile fromFile(path);
    const TProfileFile fromText = TProfileFile::FromText(text);

    const std::vector<std::string> names = NamesIn(text);
    for (const std::string& section : names) {
        for (const std::string& key : names) {
            // Missing exactly when each of two defaults comes back: any value may equal one of them.
            const std::string value = fromFile.ReadString(section, key, "a");
            const bool missing = value == "a" && fromFile.ReadString(section, key, "b") == "b";
            Check(value == fromText.ReadString(section, key, "a"));
            Check(value == fromFile.ReadString(WithCase(section, true), WithCase(key, false), "a"));
            if (missing) {
                Check(fromFile.ReadInteger(section, key, 7) == 7);
                continue;
            }
            Check(value.size() <= TProfileFile::MaxValueLength);
            Check(value.find_first_of("\r\n") == std::string::npos);
            const std::optional<int32_t> number = ParseInteger32(value);
            Check(fromFile.ReadInteger(section, key, 7) == number.value_or(7));
            Check(fromFile.ReadBool(section, key, true) == (number.value_or(1) != 0));
        }
    }
    return 0;
}
