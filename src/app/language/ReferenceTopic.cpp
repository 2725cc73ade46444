#include "ReferenceTopic.h"

#include "ReferenceServiceCall.h"

#include <array>

namespace korvel {

namespace {

using Kind = TReferenceKind;

constexpr std::array kStatementOrder = {Kind::Instruction, Kind::Directive, Kind::Operator, Kind::Keyword,
                                        Kind::Symbol,      Kind::Register,  Kind::Flag};
constexpr std::array kOperandOrder = {Kind::Register, Kind::Operator,  Kind::Keyword,    Kind::Symbol,
                                      Kind::Flag,     Kind::Directive, Kind::Instruction};

// The INT's own word or its number, on a line that calls an interrupt the reference describes.
std::optional<TReferenceTopic> ServiceTopic(const TReference& reference, std::span<const std::string_view> lines,
                                            const TSourceSpan& word) {
    const std::string_view line = lines.back();
    const std::optional<uint8_t> interrupt = InterruptCalled(line);
    if (!interrupt || reference.Services(*interrupt).empty()) return std::nullopt;
    // The INT itself or what follows it (its number); not a label before it.
    const std::optional<TSourceSpan> statement = StatementWordOf(line);
    if (!statement || word.Start < statement->Start) return std::nullopt;
    const std::optional<TServiceCall> call = ServiceCallAt(lines);
    TReferenceTopic topic;
    topic.Interrupt = *interrupt;
    topic.Span = word;
    if (call && call->Ah) {
        topic.Entry = reference.FindService(*interrupt, *call->Ah, call->Al);
        topic.Ah = call->Ah;
    }
    return topic;
}

} // namespace

const TReferenceEntry* EntryForPlace(const std::vector<const TReferenceEntry*>& entries, bool statementWord) {
    for (const Kind kind : statementWord ? kStatementOrder : kOperandOrder) {
        for (const TReferenceEntry* entry : entries) {
            if (entry->Kind == kind) return entry;
        }
    }
    return nullptr;
}

std::optional<TReferenceTopic> ReferenceTopicAt(const TReference& reference, std::span<const std::string_view> lines,
                                                size_t byte, TPlaceKind place) {
    if (lines.empty()) return std::nullopt;
    const std::string_view line = lines.back();
    if (byte > line.size() || SourceContextAt(line, byte) != TSourceContext::Code) return std::nullopt;

    const bool onWord = byte < line.size() && IsSourceWordCharacter(line[byte]);
    std::optional<TSourceSpan> word;
    if (onWord || place == TPlaceKind::Caret) word = SourceWordAt(line, byte);
    if (word) {
        const bool statementWord = IsStatementWord(line, word->Start);
        if (std::optional<TReferenceTopic> service = ServiceTopic(reference, lines, *word)) {
            return service;
        }
        const std::string_view text = line.substr(word->Start, word->End - word->Start);
        const TReferenceEntry* entry = EntryForPlace(reference.FindAll(text), statementWord);
        if (entry == nullptr) return std::nullopt;
        return TReferenceTopic{entry, 0, std::nullopt, *word};
    }

    // An operator written with signs: "<>" or a single one ("+", "?", "&").
    if (byte >= line.size()) return std::nullopt;
    for (const size_t length : {size_t{2}, size_t{1}}) {
        for (size_t start = byte + 1 >= length ? byte + 1 - length : 0; start <= byte; ++start) {
            if (start + length > line.size()) continue;
            if (const TReferenceEntry* entry = reference.Find(line.substr(start, length), Kind::Operator)) {
                return TReferenceTopic{entry, 0, std::nullopt, {start, start + length}};
            }
        }
    }
    return std::nullopt;
}

std::vector<const TReferenceEntry*> ServicesToList(const TReference& reference, uint8_t interrupt,
                                                   std::optional<uint8_t> ah) {
    std::vector<const TReferenceEntry*> all = reference.Services(interrupt);
    if (!ah) return all;
    std::vector<const TReferenceEntry*> chosen;
    for (const TReferenceEntry* entry : all) {
        if (entry->Service.Ah == *ah) chosen.push_back(entry);
    }
    return chosen.empty() ? all : chosen;
}

} // namespace korvel
