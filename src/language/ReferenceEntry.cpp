#include "ReferenceEntry.h"

#include "AsciiCase.h"

#include <cstdio>

namespace korvel {

namespace {

constexpr std::array<std::string_view, kReferenceKindCount> kKindNames = {
    "instruction", "directive", "operator", "keyword", "symbol", "register", "flag", "service"};

} // namespace

std::string_view ReferenceKindName(TReferenceKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

std::optional<TReferenceKind> ReferenceKindNamed(std::string_view name) {
    for (size_t i = 0; i < kKindNames.size(); ++i) {
        if (EqualsIgnoringCase(name, kKindNames[i])) return static_cast<TReferenceKind>(i);
    }
    return std::nullopt;
}

std::string_view ReferenceLanguageTag(TReferenceLanguage language) {
    return language == TReferenceLanguage::English ? "en" : "ru";
}

std::string_view ProcessorName(TProcessor processor) {
    switch (processor) {
    case TProcessor::Unknown: return "";
    case TProcessor::I8086: return "8086";
    case TProcessor::I186: return "80186";
    case TProcessor::I286: return "80286";
    case TProcessor::I386: return "80386";
    case TProcessor::I486: return "80486";
    case TProcessor::Pentium: return "Pentium";
    case TProcessor::I8087: return "8087";
    case TProcessor::I287: return "80287";
    case TProcessor::I387: return "80387";
    }
    return "";
}

std::string ServiceNumberText(const TServiceNumber& number) {
    char text[40];
    if (number.Al) {
        std::snprintf(text, sizeof text, "INT %02Xh, AX = %02X%02Xh", number.Interrupt, number.Ah, *number.Al);
    } else {
        std::snprintf(text, sizeof text, "INT %02Xh, AH = %02Xh", number.Interrupt, number.Ah);
    }
    return text;
}

std::string TReferenceEntry::Name() const {
    if (Kind == TReferenceKind::Service) return ServiceNumberText(Service);
    return Words.empty() ? std::string() : Words.front();
}

} // namespace korvel
