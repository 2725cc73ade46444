/*
 * Turns reference entries into the HTML that Qt shows in hover tips and in the help panel, with
 * labels looked up through TArticleTexts in the interface's language. Short articles stack
 * one-line facts joined by <br/>, keep at most kShortLines forms and cut the entry's text to a
 * summary. Full articles add headed sections and "entry:" and "int:" links, which
 * FollowArticleLink turns back into an entry or an interrupt. Text from entries and from the
 * catalogue goes through HtmlEscaped before tags are put around it.
 */
#include "ReferenceArticle.h"

#include "AsciiCase.h"
#include "PluralForms.h"

#include <array>
#include <cstdio>
#include <map>

namespace korvel {

namespace {

// A tip shows the first sentences of a text up to about this many characters.
constexpr size_t kSummaryCharacters = 200;
// A tip lists this many operand forms or syntax lines, and a list of functions this many rows a column.
constexpr size_t kShortLines = 3;
// Rows go down a column first: 45 functions fill three columns of 20, 20 and 5.
constexpr size_t kServiceRowsPerColumn = 20;

// Only the first occurrence of the marker is replaced; if the marker is not there, the text comes
// back unchanged.
std::string Replaced(std::string text, std::string_view marker, std::string_view value) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

// Only ASCII letters change case, through AsciiUpper, so the result is fit to build a catalogue
// key.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

// Zero-padded upper-case hex with an "h" suffix: 9 with two digits gives "09h". The 16-byte buffer
// holds the four-digit form and its suffix.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*Xh", digits, value);
    return text;
}

// "09h", or "4400h" for a function chosen by all of AX.
std::string FunctionNumber(const TServiceNumber& number) {
    // With Al set, AH becomes the high byte: Ah 44h and Al 00h give 4400h in four digits. An Al
    // that holds zero still counts as set.
    return number.Al ? Hex(static_cast<unsigned>(number.Ah) << 8 | *number.Al, 4) : Hex(number.Ah, 2);
}

// The first sentences of `text`, no longer than about kSummaryCharacters: the whole sentences
// that fit, else the text cut at a blank with an ellipsis.
std::string Summary(std::string_view text) {
    // Characters are counted as UTF-8 code points, so a Cyrillic text is not cut at half the
    // length of an English one.
    size_t characters = 0;
    size_t sentencesEnd = 0;
    size_t lastBlank = 0;
    size_t at = 0;
    // The loop stops once 200 characters have been counted. Only a blank after "." or "!" closes a
    // sentence.
    for (; at < text.size() && characters < kSummaryCharacters; ++at) {
        const char c = text[at];
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters; // not a UTF-8 continuation byte
        if (c == ' ') {
            lastBlank = at;
            if (at > 0 && (text[at - 1] == '.' || text[at - 1] == '!')) sentencesEnd = at;
        }
    }
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    // The whole text fitted, so it is returned without an ellipsis.
    if (at == text.size()) return std::string(text);
    // With sentence ends at bytes 120 and 250 of a 300-byte text, only 250 lies beyond the stop,
    // so the first 120 bytes are kept, ending at the period.
    if (sentencesEnd > 0) return std::string(text.substr(0, sentencesEnd));
    // With no sentence end, the cut falls at the last blank. With no blank either, it falls at the
    // stop, which the step above moved past any continuation bytes.
    return std::string(text.substr(0, lastBlank > 0 ? lastBlank : at)) + "…";
}

// A function shows its number text; any other entry shows its words joined by ", ".
std::string Words(const TReferenceEntry& entry) {
    if (entry.Kind == TReferenceKind::Service) return ServiceNumberText(entry.Service);
    std::string words;
    for (const std::string& word : entry.Words) words += (words.empty() ? "" : ", ") + word;
    return words;
}

std::string Code(std::string_view text) { return "<code>" + HtmlEscaped(text) + "</code>"; }

// "MOV r/m, r": a form is written after the instruction's first word.
std::string FormLine(const TReferenceEntry& entry, const std::string& form) {
    // An entry with no words shows the bare form.
    return entry.Words.empty() ? form : entry.Words.front() + " " + form;
}

// Flags are grouped by effect in a fixed order: modified, set, cleared, undefined. Each flag is
// named by the letter at its index in kFlagLetters plus "F", so two modified flags give "CF ZF"
// put into REF_FLAGS_MODIFIED's "%1". Groups are joined by "; ", and an instruction that touches
// none gets REF_FLAGS_NONE.
std::string FlagsText(const TReferenceEntry& entry, const TArticleTexts& texts) {
    struct TGroup {
        TFlagEffect Effect;
        std::string_view Key;
    };
    constexpr std::array kGroups = {TGroup{TFlagEffect::Modified, "REF_FLAGS_MODIFIED"},
                                    TGroup{TFlagEffect::Set, "REF_FLAGS_SET"},
                                    TGroup{TFlagEffect::Cleared, "REF_FLAGS_CLEARED"},
                                    TGroup{TFlagEffect::Undefined, "REF_FLAGS_UNDEFINED"}};
    std::string text;
    for (const TGroup& group : kGroups) {
        std::string flags;
        for (size_t i = 0; i < entry.Flags.size(); ++i) {
            if (entry.Flags[i] != group.Effect) continue;
            flags += (flags.empty() ? "" : " ") + std::string(1, kFlagLetters[i]) + "F";
        }
        if (!flags.empty()) text += (text.empty() ? "" : "; ") + texts.Label(group.Key, flags);
    }
    return text.empty() ? texts.Label("REF_FLAGS_NONE") : text;
}

// What kind of entry it is, with its processor: "instruction, 8086".
std::string KindLine(const TReferenceEntry& entry, const TArticleTexts& texts) {
    // The processor is added only when it is known.
    std::string line = texts.KindName(entry.Kind);
    if (entry.Processor != TProcessor::Unknown) line += ", " + std::string(ProcessorName(entry.Processor));
    return HtmlEscaped(line);
}

// The facts of an entry's kind, each a line: flags, width and parts, a flag's bit.
std::vector<std::string> FactLines(const TReferenceEntry& entry, const TArticleTexts& texts) {
    std::vector<std::string> lines;
    // Only instructions, registers and flags have fact lines; for any other kind the list is
    // empty, and ShortArticle may put the processor in its place.
    switch (entry.Kind) {
    case TReferenceKind::Instruction:
        lines.push_back(HtmlEscaped(texts.Label("REF_FLAGS", FlagsText(entry, texts))));
        break;
    case TReferenceKind::Register: {
        std::string line = texts.Counted("REF_BITS", entry.Bits);
        for (const std::string& part : entry.Parts) line += "; " + part;
        lines.push_back(HtmlEscaped(line));
        break;
    }
    case TReferenceKind::Flag:
        lines.push_back(HtmlEscaped(texts.Label("REF_BIT", std::to_string(entry.Bit))));
        break;
    default: break;
    }
    return lines;
}

std::string ListItems(const std::vector<std::string>& items) {
    std::string html = "<ul>";
    for (const std::string& item : items) html += "<li>" + HtmlEscaped(item) + "</li>";
    return html + "</ul>";
}

std::string Section(const TArticleTexts& texts, std::string_view key, const std::string& body) {
    return "<h3>" + HtmlEscaped(texts.Label(key)) + "</h3>" + body;
}

std::string Preformatted(const std::vector<std::string>& lines) {
    std::string html = "<pre>";
    // Lines are joined with newlines but none is added after the last, so the <pre> block has no
    // trailing blank line.
    for (size_t i = 0; i < lines.size(); ++i) html += (i == 0 ? "" : "\n") + HtmlEscaped(lines[i]);
    return html + "</pre>";
}

// "INT 21h" and what the catalogue calls its functions ("DOS functions"), when it knows.
std::string InterruptTitle(uint8_t interrupt, const TArticleTexts& texts) {
    // The key uses the two hex digits without the "h": INT 21h looks up "REF_INT_21". When the
    // catalogue lacks it, the title stays "INT 21h".
    const std::string key = "REF_INT_" + Hex(interrupt, 2).substr(0, 2);
    std::string title = "INT " + Hex(interrupt, 2);
    if (texts.HasLabel(key)) title += " — " + texts.Label(key);
    return title;
}

std::string ServiceRowText(const TReferenceEntry& entry, const TArticleTexts& texts) {
    return Code(FunctionNumber(entry.Service)) + " " + HtmlEscaped(texts.Of(entry).Title);
}

} // namespace

// --- Texts ------------------------------------------------------------------------------------------

TArticleTexts::TArticleTexts(const TCatalogue& catalogue, std::string_view language)
    : catalogue_(catalogue), language_(language), languageIndex_(catalogue.RequireLanguage(language)),
      reference_(language == "Russian" ? TReferenceLanguage::Russian : TReferenceLanguage::English) {}

// The catalogue looks the key up in the language chosen at construction.
std::string TArticleTexts::Label(std::string_view key) const { return catalogue_.LookupString(key, languageIndex_); }

std::string TArticleTexts::Label(std::string_view key, std::string_view first, std::string_view second) const {
    // "%1" is replaced before "%2", and each only once.
    return Replaced(Replaced(Label(key), "%1", first), "%2", second);
}

// A key counts as missing when its label comes back as the key in square brackets.
bool TArticleTexts::HasLabel(std::string_view key) const { return Label(key) != "[" + std::string(key) + "]"; }

std::string TArticleTexts::Counted(std::string_view key, long long count) const {
    // PluralKey picks the key's form for this language and count, and the count goes in as "%1".
    return Label(PluralKey(key, language_, count), std::to_string(count));
}

std::string TArticleTexts::KindName(TReferenceKind kind) const {
    // The key is the kind's name in upper case after "REF_KIND_": a kind named "register" looks up
    // "REF_KIND_REGISTER".
    return Label("REF_KIND_" + Upper(ReferenceKindName(kind)));
}

std::string TArticleTexts::KindHeading(TReferenceKind kind) const {
    return Label("REF_HEADING_" + Upper(ReferenceKindName(kind)));
}

// --- Hover --------------------------------------------------------------------------------------------

std::string ShortArticle(const TReferenceEntry& entry, const TArticleTexts& texts) {
    const TReferenceTexts& own = texts.Of(entry);
    // The facts keep to one line each, so that a tip is as wide as its widest one and the text
    // below wraps to that width instead of breaking a line of code.
    const auto unbroken = [](const std::string& html) { return "<nobr>" + html + "</nobr>"; };
    std::vector<std::string> lines;
    // The first line is always the words and title. Forms follow, with the first word of the
    // instruction before each, then the syntax lines.
    lines.push_back(unbroken("<b>" + HtmlEscaped(Words(entry)) + "</b> — " + HtmlEscaped(own.Title)));
    std::vector<std::string> forms;
    for (const std::string& form : entry.Forms) forms.push_back(FormLine(entry, form));
    for (const std::string& syntax : entry.Syntax) forms.push_back(syntax);
    // Only kShortLines of them are shown. When there are more, the last one shown ends in " …":
    // with five forms, lines one to three are shown and the third is marked.
    for (size_t i = 0; i < forms.size() && i < kShortLines; ++i) {
        lines.push_back(unbroken(Code(forms[i]) + (i + 1 == kShortLines && forms.size() > kShortLines ? " …" : "")));
    }
    std::vector<std::string> facts = FactLines(entry, texts);
    // The processor joins the first fact after " · ", or stands alone when the kind has no facts.
    if (entry.Processor != TProcessor::Unknown) {
        std::string processor = HtmlEscaped(std::string(ProcessorName(entry.Processor)));
        if (facts.empty()) {
            facts.push_back(processor);
        } else {
            facts.front() += " · " + processor;
        }
    }
    for (const std::string& fact : facts) lines.push_back(unbroken(fact));
    // Inputs and outputs are neither wrapped in <nobr> nor cut, so they wrap to the width the
    // facts set.
    for (const std::string& input : own.Inputs) lines.push_back(HtmlEscaped(texts.Label("REF_IN_LINE", input)));
    for (const std::string& output : own.Outputs) lines.push_back(HtmlEscaped(texts.Label("REF_OUT_LINE", output)));
    if (!own.Text.empty()) lines.push_back("<i>" + HtmlEscaped(Summary(own.Text)) + "</i>");

    std::string html;
    for (const std::string& line : lines) html += (html.empty() ? "" : "<br/>") + line;
    return "<p>" + html + "</p>";
}

std::string ShortServiceList(const TReference& reference, uint8_t interrupt, std::optional<uint8_t> ah,
                             const TArticleTexts& texts) {
    const std::vector<const TReferenceEntry*> services = ServicesToList(reference, interrupt, ah);
    // The list counts as the functions of one AH, chosen by AL, only if the first one has that AH
    // and there are fewer than all of the interrupt's functions. Otherwise AH names no entry of
    // its own and the whole list is shown.
    const bool subfunctions = ah && !services.empty() && services.front()->Service.Ah == *ah &&
                              services.size() < reference.Services(interrupt).size();
    std::string html = "<p><b>" + HtmlEscaped(InterruptTitle(interrupt, texts)) + "</b><br/>";
    if (subfunctions) {
        html += HtmlEscaped(texts.Label("REF_INT_CHOSEN_BY_AL", Hex(*ah, 2)));
    } else if (ah) {
        html += HtmlEscaped(texts.Label("REF_INT_NO_ENTRY", Hex(*ah, 2)));
    } else {
        html += HtmlEscaped(texts.Label("REF_INT_UNKNOWN"));
    }
    html += "</p><table cellspacing=\"2\"><tr>";
    // A new column starts while functions remain: 45 services give columns 0, 1 and 2, with 20, 20
    // and 5 rows.
    for (size_t column = 0; column * kServiceRowsPerColumn < services.size(); ++column) {
        html += "<td valign=\"top\">";
        for (size_t row = 0; row < kServiceRowsPerColumn; ++row) {
            const size_t index = column * kServiceRowsPerColumn + row;
            if (index >= services.size()) break;
            html += (row == 0 ? "" : "<br/>") + ServiceRowText(*services[index], texts);
        }
        html += "</td>";
    }
    return html + "</tr></table>";
}

std::string ShortTopicArticle(const TReference& reference, const TReferenceTopic& topic, const TArticleTexts& texts) {
    if (topic.Entry != nullptr) return ShortArticle(*topic.Entry, texts);
    return ShortServiceList(reference, topic.Interrupt, topic.Ah, texts);
}

// --- Links --------------------------------------------------------------------------------------------

std::string EntryLink(const TReference& reference, const TReferenceEntry& entry) {
    // The number is the entry's position in Entries(), so the entry must be an element of that
    // vector and not a copy.
    return "entry:" + std::to_string(&entry - reference.Entries().data());
}

std::string InterruptLink(uint8_t interrupt) { return "int:" + std::to_string(interrupt); }

std::optional<TArticleTarget> FollowArticleLink(const TReference& reference, std::string_view link) {
    const auto number = [](std::string_view digits) -> std::optional<size_t> {
        // At most nine digits are accepted, so the value stays below a billion and cannot overflow
        // size_t. An empty string, or any other character, gives nothing.
        if (digits.empty() || digits.size() > 9) return std::nullopt;
        size_t value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<size_t>(c - '0');
        }
        return value;
    };
    // The index link leads to a target with neither field set.
    if (link == kIndexLink) return TArticleTarget{};
    if (link.starts_with("entry:")) {
        const std::optional<size_t> index = number(link.substr(6));
        // An index past the end of Entries() is refused, so an old link cannot point outside the
        // vector.
        if (!index || *index >= reference.Entries().size()) return std::nullopt;
        return TArticleTarget{&reference.Entries()[*index], std::nullopt};
    }
    if (link.starts_with("int:")) {
        const std::optional<size_t> interrupt = number(link.substr(4));
        // "int:33" leads to INT 21h; any number above 255 is refused.
        if (!interrupt || *interrupt > 0xFF) return std::nullopt;
        return TArticleTarget{nullptr, static_cast<uint8_t>(*interrupt)};
    }
    return std::nullopt;
}

// --- Help panel ---------------------------------------------------------------------------------------

std::string FullArticle(const TReference& reference, const TReferenceEntry& entry, const TArticleTexts& texts) {
    const TReferenceTexts& own = texts.Of(entry);
    // Sections come in a fixed order, and each appears only when it has content. The flags section
    // always appears for an instruction, and the bits line always appears for a register.
    std::string html = "<h2>" + HtmlEscaped(Words(entry)) + "</h2>";
    html += "<p><b>" + HtmlEscaped(own.Title) + "</b><br/><i>" + KindLine(entry, texts) + "</i></p>";
    if (!own.Text.empty()) html += "<p>" + HtmlEscaped(own.Text) + "</p>";

    std::vector<std::string> forms;
    for (const std::string& form : entry.Forms) forms.push_back(FormLine(entry, form));
    if (!forms.empty()) html += Section(texts, "REF_FORMS", Preformatted(forms));
    if (!entry.Syntax.empty()) html += Section(texts, "REF_SYNTAX", Preformatted(entry.Syntax));
    if (entry.Kind == TReferenceKind::Instruction) {
        html += Section(texts, "REF_FLAGS_HEADING", "<p>" + HtmlEscaped(FlagsText(entry, texts)) + "</p>");
    }
    if (entry.Kind == TReferenceKind::Register) {
        std::vector<std::string> parts{texts.Counted("REF_BITS", entry.Bits)};
        parts.insert(parts.end(), entry.Parts.begin(), entry.Parts.end());
        html += Section(texts, "REF_PARTS", ListItems(parts));
    }
    if (entry.Kind == TReferenceKind::Flag) {
        html += "<p>" + HtmlEscaped(texts.Label("REF_BIT", std::to_string(entry.Bit))) + "</p>";
    }
    if (!own.Inputs.empty()) html += Section(texts, "REF_IN", ListItems(own.Inputs));
    if (!own.Outputs.empty()) html += Section(texts, "REF_OUT", ListItems(own.Outputs));
    if (!own.Errors.empty()) html += Section(texts, "REF_ERRORS", ListItems(own.Errors));
    if (!entry.Examples.empty()) html += Section(texts, "REF_EXAMPLES", Preformatted(entry.Examples));

    std::string links;
    for (const TReferenceLink& link : entry.SeeAlso) {
        const TReferenceEntry* target = reference.Follow(link);
        // Links that the reference cannot follow are dropped without a trace. A function target is
        // named by its number and title, because it has no words.
        if (target == nullptr) continue;
        std::string name = target->Kind == TReferenceKind::Service ? ServiceNumberText(target->Service) + " — " +
                                                                         texts.Of(*target).Title
                                                                   : Words(*target);
        links += (links.empty() ? "" : ", ") + ("<a href=\"" + EntryLink(reference, *target) + "\">") +
                 HtmlEscaped(name) + "</a>";
    }
    // A function also links to the list of all functions of its interrupt.
    if (entry.Kind == TReferenceKind::Service) {
        const uint8_t interrupt = entry.Service.Interrupt;
        links += (links.empty() ? "" : ", ") + ("<a href=\"" + InterruptLink(interrupt) + "\">") +
                 HtmlEscaped(texts.Label("REF_ALL_FUNCTIONS", "INT " + Hex(interrupt, 2))) + "</a>";
    }
    if (!links.empty()) html += Section(texts, "REF_SEE_ALSO", "<p>" + links + "</p>");
    return html;
}

std::string ServiceListArticle(const TReference& reference, uint8_t interrupt, const TArticleTexts& texts) {
    std::string html = "<h2>" + HtmlEscaped(InterruptTitle(interrupt, texts)) + "</h2><p>";
    bool first = true;
    for (const TReferenceEntry* entry : reference.Services(interrupt)) {
        html += (first ? "" : "<br/>") + ("<a href=\"" + EntryLink(reference, *entry) + "\">") +
                Code(FunctionNumber(entry->Service)) + "</a> " + HtmlEscaped(texts.Of(*entry).Title);
        first = false;
    }
    return html + "</p>";
}

std::string IndexArticle(const TReference& reference, const TArticleTexts& texts) {
    std::string html = "<h2>" + HtmlEscaped(texts.Label("REF_INDEX_TITLE")) + "</h2>";
    html += "<p>" + HtmlEscaped(texts.Label("REF_INDEX_INTRO")) + "</p><ul>";
    for (size_t kind = 0; kind < kReferenceKindCount; ++kind) {
        // Kinds with no entries are left out of the counts.
        const size_t count = reference.Count(static_cast<TReferenceKind>(kind));
        if (count == 0) continue;
        html += "<li>" + HtmlEscaped(texts.KindHeading(static_cast<TReferenceKind>(kind))) + ": " +
                std::to_string(count) + "</li>";
    }
    html += "</ul>";

    // The map keeps interrupts in ascending order and counts the functions of each.
    std::map<uint8_t, size_t> interrupts;
    for (const TReferenceEntry& entry : reference.Entries()) {
        if (entry.Kind == TReferenceKind::Service) ++interrupts[entry.Service.Interrupt];
    }
    if (!interrupts.empty()) {
        std::string list;
        for (const auto& [interrupt, count] : interrupts) {
            list += "<li><a href=\"" + InterruptLink(interrupt) + "\">" + HtmlEscaped(InterruptTitle(interrupt, texts)) +
                    "</a> (" + std::to_string(count) + ")</li>";
        }
        html += "<h3>" + HtmlEscaped(texts.KindHeading(TReferenceKind::Service)) + "</h3><ul>" + list + "</ul>";
    }
    // Errors found while loading the reference are listed last, so that they can be seen in the
    // panel.
    if (!reference.Errors().empty()) {
        std::vector<std::string> problems;
        for (const TReferenceError& error : reference.Errors()) problems.push_back(error.Text());
        html += Section(texts, "REF_PROBLEMS", ListItems(problems));
    }
    return html;
}

std::string IndexName(const TReferenceEntry& entry, std::string_view word) {
    if (entry.Kind != TReferenceKind::Service) return std::string(word);
    const TServiceNumber& number = entry.Service;
    // AX is named when Al is set, else AH: "INT 21h AX=4400h" or "INT 21h AH=09h".
    return "INT " + Hex(number.Interrupt, 2) + (number.Al ? " AX=" : " AH=") + FunctionNumber(number);
}

std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Each byte is handled on its own, so the ampersands this adds are never escaped a second
    // time, and UTF-8 passes through untouched.
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

} // namespace korvel
