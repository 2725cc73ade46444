/*
 * Keeps hover providers and completion sources in two lists ordered by rank, and asks them in that
 * order. HoverAt collects every section a provider returns. CompletionsFor gathers every source's
 * items into one vector, sorts them by priority and then by their ASCII-uppercased text, and keeps
 * only the first item of each uppercased text.
 */
#include "EditorAssists.h"

#include "AsciiCase.h"

#include <algorithm>
#include <unordered_set>

namespace korvel {

namespace {

// After the providers of lower and equal rank, so that the first added of a rank is asked first.
template <typename TList, typename TProvider>
void Insert(TList& list, std::unique_ptr<TProvider> provider, int rank) {
    // upper_bound finds the first entry whose rank is above the new one, so the new entry goes
    // after those of equal rank: inserting 200 into ranks 100, 200, 300 places it third.
    const auto at = std::upper_bound(list.begin(), list.end(), rank,
                                     [](int wanted, const auto& ranked) { return wanted < ranked.Rank; });
    list.insert(at, {std::move(provider), rank});
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

} // namespace

void TEditorAssists::AddHoverProvider(std::unique_ptr<IHoverProvider> provider, int rank) {
    Insert(hovers_, std::move(provider), rank);
}

void TEditorAssists::AddCompletionSource(std::unique_ptr<ICompletionSource> source, int rank) {
    Insert(completions_, std::move(source), rank);
}

std::vector<THoverSection> TEditorAssists::HoverAt(const THoverRequest& request) const {
    std::vector<THoverSection> sections;
    for (const auto& ranked : hovers_) {
        if (std::optional<THoverSection> section = ranked.Provider->HoverAt(request)) {
            sections.push_back(std::move(*section));
        }
    }
    return sections;
}

std::vector<TCompletionItem> TEditorAssists::CompletionsFor(const TCompletionRequest& request) const {
    std::vector<TCompletionItem> items;
    for (const auto& ranked : completions_) ranked.Provider->AddCompletions(request, items);

    struct TKeyed {
        std::string Key;
        TCompletionItem* Item;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(items.size());
    // The pointers stay valid because items is not resized again, and the uppercased copy is the
    // key for sorting and for removing duplicates.
    for (TCompletionItem& item : items) keyed.push_back({Upper(item.Text), &item});
    // Stable, so that among equals the earlier source's item comes first.
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        if (a.Item->Priority != b.Item->Priority) return a.Item->Priority < b.Item->Priority;
        return a.Key < b.Key;
    });
    std::vector<TCompletionItem> sorted;
    sorted.reserve(keyed.size());
    // The views point into keyed's strings, which outlive the set. With "mov" at priority 0 and
    // "MOV" at priority 1, both keys are "MOV": only "mov" is kept.
    std::unordered_set<std::string_view> seen;
    for (const TKeyed& entry : keyed) {
        if (seen.insert(entry.Key).second) sorted.push_back(std::move(*entry.Item));
    }
    return sorted;
}

} // namespace korvel
