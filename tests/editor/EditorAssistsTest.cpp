// The page's providers of tips and completions: asked by rank, and their lists merged into one.
#include "EditorAssists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel {
namespace {

// Returns one section at an empty range on the request position, or no section when its html is
// empty, so one provider can stand for a source with nothing to show.
class TFixedHover final : public IHoverProvider {
public:
    explicit TFixedHover(std::string html) : html_(std::move(html)) {}
    std::optional<THoverSection> HoverAt(const THoverRequest& request) override {
        if (html_.empty()) return std::nullopt;
        return THoverSection{html_, {request.Pos, request.Pos}};
    }

private:
    std::string html_;
};

// Appends its fixed items to the shared list and keeps what earlier sources put there, so the
// merge sees every source's items together.
class TFixedCompletions final : public ICompletionSource {
public:
    explicit TFixedCompletions(std::vector<TCompletionItem> items) : items_(std::move(items)) {}
    void AddCompletions(const TCompletionRequest&, std::vector<TCompletionItem>& items) override {
        items.insert(items.end(), items_.begin(), items_.end());
    }

private:
    std::vector<TCompletionItem> items_;
};

// The expected list puts the kValues provider ahead of both kReference ones, keeps the two
// kReference providers in the order they were added, and has nothing from the provider with empty
// html.
TEST(EditorAssistsTest, ShowsEveryHoverInTheOrderOfRanks) {
    TEditorAssists assists;
    assists.AddHoverProvider(std::make_unique<TFixedHover>("reference"), assist_rank::kReference);
    assists.AddHoverProvider(std::make_unique<TFixedHover>("value"), assist_rank::kValues);
    assists.AddHoverProvider(std::make_unique<TFixedHover>(""), assist_rank::kDefinitions); // has nothing here
    assists.AddHoverProvider(std::make_unique<TFixedHover>("second reference"), assist_rank::kReference);
    TTextLines lines;
    std::vector<std::string> shown;
    for (const THoverSection& section : assists.HoverAt({lines, {0, 0}})) shown.push_back(section.Html);
    EXPECT_EQ(shown, (std::vector<std::string>{"value", "reference", "second reference"}));
}

// The fourth field sorts first: "Msg" with 0 leads though it was added second. The rest follow by
// text with letter case ignored: "mov" < "move_it" < "movsb".
TEST(EditorAssistsTest, MergesCompletionsByPriorityAndTextKeepingTheFirstOfEqualWords) {
    TEditorAssists assists;
    assists.AddCompletionSource(std::make_unique<TFixedCompletions>(std::vector<TCompletionItem>{
                                    {"mov", "instruction", "Move", 1},
                                    {"MOVSB", "instruction", "Move a byte", 1},
                                    {"msg", "instruction", "not a name", 1},
                                }),
                                assist_rank::kReference);
    // "Msg" and the first source's "msg" are equal words when case is ignored, so the expected
    // list holds only one of them.
    assists.AddCompletionSource(std::make_unique<TFixedCompletions>(std::vector<TCompletionItem>{
                                    {"Msg", "variable", "msg db 'Hi$'", 0},
                                    {"move_it", "procedure", "move_it proc", 1},
                                }),
                                assist_rank::kDefinitions);
    TTextLines lines;
    std::vector<std::string> shown;
    for (const TCompletionItem& item : assists.CompletionsFor({lines, {0, 2}, {0, 0}, "m"})) {
        // Kind is joined to the text so the check shows which of the two "msg" items survived the
        // merge.
        shown.push_back(item.Text + " " + item.Kind);
    }
    // The likely name first; then by text whatever the letter case, the earlier rank first.
    EXPECT_EQ(shown, (std::vector<std::string>{"Msg variable", "mov instruction", "move_it procedure",
                                               "MOVSB instruction"}));
}

} // namespace
} // namespace korvel
