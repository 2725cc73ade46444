// The token records, written for speed: a listing is several times the size of its input, so every
// record is assembled in the output buffer from pieces of fixed size, and the names of attribute
// sets and ranges are looked up once per pointer.
#include "Listings.h"

#include "LineSplitting.h"
#include "PointerCache.h"
#include "RulePaths.h"

#include <string>

namespace korvel {

namespace {

// A name with its line break, kept whole when it is short; longer ones are built each time.
struct TShortName {
    static constexpr size_t Room = 55;
    uint8_t Length = 0;
    char Text[Room] = {};
};

template <typename TKey>
class TRecordNames {
public:
    using TNameOf = void (TRulePaths::*)(std::string&, const TKey*) const;
    TRecordNames(const TRulePaths& paths, TNameOf nameOf) : paths_(paths), nameOf_(nameOf) {}

    // Appends the name of `key` and the line break that ends its record.
    void Append(TOutputBuffer& out, const TKey* key) {
        const TShortName* name = key != nullptr ? cache_.Find(key) : nullptr;
        if (name == nullptr) [[unlikely]] {
            name = Build(key);
            if (name == nullptr) {
                out.Append(long_);
                return;
            }
        }
        char* at = out.Room(TShortName::Room);
        std::memcpy(at, name->Text, TShortName::Room);
        out.Advance(at + name->Length);
    }

private:
    const TShortName* Build(const TKey* key) {
        long_.clear();
        (paths_.*nameOf_)(long_, key);
        long_ += '\n';
        if (key == nullptr || long_.size() > TShortName::Room) return nullptr;
        TShortName& name = cache_.Store(key);
        name.Length = static_cast<uint8_t>(long_.size());
        long_.copy(name.Text, long_.size());
        return &name;
    }

    const TRulePaths& paths_;
    TNameOf nameOf_;
    TPointerCache<TKey, TShortName> cache_;
    std::string long_;
};

class TTokenListingWriter final : public TListingWriter {
public:
    // Named after loading, before the first scan; preparation does not change the tree's shape.
    explicit TTokenListingWriter(TRuleHighlighter& highlighter)
        : highlighter_(highlighter),
          paths_(highlighter.RootRange()),
          attributesNames_(paths_, &TRulePaths::AppendAttributesName),
          rangeNames_(paths_, &TRulePaths::AppendRangePath) {}

    void WriteLines(TLineCursor& lines, size_t end, uint64_t& index, TOutputBuffer& out) override {
        // A record: the line's number and a TAB (copied whole from a prefix of fixed size), two
        // numbers with their TABs; the name comes after.
        constexpr size_t PrefixRoom = 24;
        constexpr size_t RecordRoom = PrefixRoom + 2 * 21;
        std::string_view line;
        for (; lines.Position() < end && lines.Next(line); ++index) {
            char prefix[PrefixRoom] = {};
            char* prefixEnd = WriteDecimal(prefix, index);
            *prefixEnd++ = '\t';
            const size_t prefixLength = static_cast<size_t>(prefixEnd - prefix);

            highlighter_.StartLine(line, static_cast<int32_t>(index));
            highlighter_.ReadTokensToLineEnd([&](std::span<const TRuleHighlighter::TTokenRecord> tokens) {
                for (const TRuleHighlighter::TTokenRecord& token : tokens) {
                    char* at = out.Room(RecordRoom);
                    std::memcpy(at, prefix, PrefixRoom);
                    at += prefixLength;
                    at = WriteDecimal(at, static_cast<uint32_t>(token.Begin));
                    *at++ = '\t';
                    at = WriteDecimal(at, static_cast<uint32_t>(token.End - token.Begin));
                    *at++ = '\t';
                    out.Advance(at);
                    attributesNames_.Append(out, token.Symbol->Attributes);
                }
            });
            char* at = out.Room(PrefixRoom);
            std::memcpy(at, prefix, PrefixRoom);
            out.Advance(at + prefixLength);
            out.Append("end\t");
            rangeNames_.Append(out, highlighter_.CurrentRange());
            LineListed(highlighter_, out);
            out.LineEnded();
        }
    }

private:
    TRuleHighlighter& highlighter_;
    const TRulePaths paths_;
    TRecordNames<THighlighterAttributes> attributesNames_;
    TRecordNames<TRuleRange> rangeNames_;
};

} // namespace

std::unique_ptr<TListingWriter> MakeTokenListingWriter(TRuleHighlighter& highlighter) {
    return std::make_unique<TTokenListingWriter>(highlighter);
}

} // namespace korvel
