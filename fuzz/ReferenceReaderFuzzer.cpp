// Fuzz target: the reference reader on any bytes, read as one reference file, with the look-ups
// the help makes checked against what the reader promises; and the same bytes as source lines,
// each taken as the line of an INT whose function the lines before it select.
#include "Reference.h"
#include "ReferenceServiceCall.h"

#include <algorithm>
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

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TReference reference = TReference::FromSources({{"fuzz.ref", text}, {"again.ref", text}});

    for (const TReferenceError& error : reference.Errors()) Check(!error.Message.empty());
    for (const TReferenceEntry& entry : reference.Entries()) {
        // Every entry kept has its title in both languages and is found again by its keys.
        for (const TReferenceTexts& texts : entry.Texts) Check(!texts.Title.empty());
        if (entry.Kind == TReferenceKind::Service) {
            Check(reference.FindService(entry.Service.Interrupt, entry.Service.Ah, entry.Service.Al) == &entry);
        } else {
            Check(!entry.Words.empty());
            for (const std::string& word : entry.Words) Check(reference.Find(word, entry.Kind) == &entry);
        }
        for (const TReferenceLink& link : entry.SeeAlso) Check(reference.Follow(link) != nullptr);
        // The second copy of the file repeats every entry of the first, so none of it is kept.
        Check(entry.File == "fuzz.ref");
    }
    for (const TReferenceWord& word : reference.WordsStartingWith(text.substr(0, 2))) Check(word.Entry != nullptr);

    const std::vector<std::string_view> lines = Lines(text);
    for (size_t end = 1; end <= lines.size() && end <= 256; ++end) {
        const size_t first = end > kServiceLinesLookedBack + 1 ? end - kServiceLinesLookedBack - 1 : 0;
        const std::span<const std::string_view> window(lines.data() + first, end - first);
        const std::optional<TServiceCall> call = ServiceCallAt(window);
        Check(call.has_value() == InterruptCalled(lines[end - 1]).has_value());
    }
    return 0;
}
