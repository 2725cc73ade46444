#include "ReferenceReader.h"

#include "AsciiCase.h"
#include "BlankText.h"
#include "ReferenceFields.h"
#include "ReferenceValues.h"

#include <algorithm>
#include <bitset>
#include <optional>

namespace korvel {

namespace {

// The reading of one file: the entry being read, what it has had so far, and the problems.
class TFileReader {
public:
    TFileReader(const std::string& fileName, std::vector<TReferenceEntry>& entries, std::vector<TReferenceError>& errors)
        : fileName_(fileName), entries_(entries), errors_(errors) {}

    void ReadLine(std::string_view line, size_t number) {
        lineNumber_ = number;
        const std::string_view content = TrimBlanks(line);
        if (content.empty() || content.front() == '#') return;
        if (!IsUtf8(line)) {
            Problem("the line is not UTF-8 text (save the file as UTF-8)");
        } else if (line.front() == '[') {
            FinishEntry();
            StartEntry(content);
        } else if (IsBlank(line.front())) {
            ContinueValue(content);
        } else {
            ReadField(content);
        }
    }

    void FinishEntry();

private:
    void Problem(std::string message) {
        errors_.push_back({fileName_, lineNumber_, std::move(message)});
        entryBroken_ = true;
        continued_ = nullptr;
    }

    void StartEntry(std::string_view header);
    void ReadField(std::string_view line);
    void ContinueValue(std::string_view content);
    bool StoreField(const TFieldInfo& field, TReferenceLanguage language, std::string_view value);

    const std::string& fileName_;
    std::vector<TReferenceEntry>& entries_;
    std::vector<TReferenceError>& errors_;
    size_t lineNumber_ = 0;

    std::optional<TReferenceEntry> entry_;
    bool entryBroken_ = false;
    // Which fields the entry has had, by TField and language.
    std::bitset<kFieldCount * kReferenceLanguageCount> given_;
    std::array<std::array<size_t, kReferenceLanguageCount>, kFieldCount> listLengths_{};
    std::string* continued_ = nullptr; // the value a line starting with a blank goes on
};

void TFileReader::StartEntry(std::string_view header) {
    entry_.emplace();
    entry_->File = fileName_;
    entry_->Line = lineNumber_;
    entryBroken_ = false;
    given_.reset();
    listLengths_ = {};
    continued_ = nullptr;
    if (header.back() != ']') return Problem("a header ends with ']': [KIND WORD...]");
    const std::vector<std::string_view> pieces = BlankSeparatedPieces(header.substr(1, header.size() - 2));
    const std::optional<TReferenceKind> kind = pieces.empty() ? std::nullopt : ReferenceKindNamed(pieces[0]);
    if (!kind) {
        return Problem("a header starts with a kind: instruction, directive, operator, keyword, symbol, "
                       "register, flag or service");
    }
    entry_->Kind = *kind;
    if (*kind == TReferenceKind::Service) {
        const std::optional<unsigned> interrupt =
            pieces.size() == 3 ? ParseReferenceNumber(pieces[1], 0xFF) : std::nullopt;
        if (!interrupt || !ParseRegisterValue(pieces[2], entry_->Service)) {
            return Problem("a service's header is [service 21h AH=09h] or [service 21h AX=4400h]");
        }
        entry_->Service.Interrupt = static_cast<uint8_t>(*interrupt);
        return;
    }
    if (pieces.size() < 2) return Problem("the header names no word: [" + std::string(pieces[0]) + " WORD...]");
    for (size_t i = 1; i < pieces.size(); ++i) {
        for (size_t k = 1; k < i; ++k) {
            if (EqualsIgnoringCase(pieces[k], pieces[i])) {
                return Problem("the header names " + std::string(pieces[i]) + " twice");
            }
        }
        entry_->Words.emplace_back(pieces[i]);
    }
}

void TFileReader::ReadField(std::string_view line) {
    continued_ = nullptr;
    if (!entry_) return Problem("a field before the first entry's header ([KIND WORD...])");
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Problem("a field is written \"key: value\"");
    const std::string_view key = TrimBlanks(line.substr(0, colon));
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    const size_t dot = key.find('.');
    const std::string_view name = key.substr(0, dot);
    const TFieldInfo* field = FieldNamed(name);
    if (field == nullptr) return Problem("unknown field \"" + std::string(key) + "\"");
    if (!field->Allows(entry_->Kind)) {
        return Problem("a " + std::string(ReferenceKindName(entry_->Kind)) + " has no field \"" + std::string(name) + "\"");
    }
    TReferenceLanguage language = TReferenceLanguage::English;
    if (field->PerLanguage) {
        const std::string_view tag = dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1);
        if (tag == "en") {
            language = TReferenceLanguage::English;
        } else if (tag == "ru") {
            language = TReferenceLanguage::Russian;
        } else {
            return Problem("\"" + std::string(name) + "\" is written once per language: " + std::string(name) +
                           ".en and " + std::string(name) + ".ru");
        }
    } else if (dot != std::string_view::npos) {
        return Problem("\"" + std::string(name) + "\" is the same in every language: write \"" + std::string(name) + ":\"");
    }
    if (value.empty()) return Problem("\"" + std::string(key) + "\" has no value");
    const size_t slot = static_cast<size_t>(field->Field) * kReferenceLanguageCount + static_cast<size_t>(language);
    if (!field->List && given_[slot]) return Problem("\"" + std::string(key) + "\" is given twice");
    given_[slot] = true;
    ++listLengths_[static_cast<size_t>(field->Field)][static_cast<size_t>(language)];
    if (!StoreField(*field, language, value)) return;
}

bool TFileReader::StoreField(const TFieldInfo& field, TReferenceLanguage language, std::string_view value) {
    TReferenceEntry& entry = *entry_;
    TReferenceTexts& texts = entry.Texts[static_cast<size_t>(language)];
    const auto append = [&](std::vector<std::string>& list) {
        list.emplace_back(value);
        continued_ = &list.back();
    };
    switch (field.Field) {
    case TField::Cpu: {
        const std::optional<TProcessor> processor = ProcessorNamed(value);
        if (!processor) {
            Problem("cpu is one of 8086, 186, 286, 386, 486, 586, 8087, 287, 387, not \"" + std::string(value) + "\"");
            return false;
        }
        entry.Processor = *processor;
        return true;
    }
    case TField::Flags: {
        std::string problem;
        const std::optional<TFlagEffects> flags = ParseFlags(value, problem);
        if (!flags) {
            Problem(problem);
            return false;
        }
        entry.Flags = *flags;
        return true;
    }
    case TField::Bits:
    case TField::Bit: {
        const unsigned most = field.Field == TField::Bits ? 80 : 31;
        const std::optional<unsigned> number = value.find_first_not_of("0123456789") == std::string_view::npos
                                                   ? ParseReferenceNumber(value, most)
                                                   : std::nullopt;
        if (!number) {
            Problem(std::string(field.Name) + " is a number from 0 to " + std::to_string(most) + ", not \"" +
                    std::string(value) + "\"");
            return false;
        }
        (field.Field == TField::Bits ? entry.Bits : entry.Bit) = static_cast<int>(*number);
        return true;
    }
    case TField::See: {
        size_t start = 0;
        while (start <= value.size()) {
            const size_t comma = std::min(value.find(',', start), value.size());
            const std::string_view item = TrimBlanks(value.substr(start, comma - start));
            const std::optional<TReferenceLink> link = ParseLink(item);
            if (!link) {
                Problem("\"" + std::string(item) + "\" is no link: write WORD, KIND WORD or INT 21h AH=09h, "
                        "separated by commas");
                return false;
            }
            entry.SeeAlso.push_back(*link);
            start = comma + 1;
        }
        return true;
    }
    case TField::Form: append(entry.Forms); return true;
    case TField::Syntax: append(entry.Syntax); return true;
    case TField::Parts: append(entry.Parts); return true;
    case TField::Example: append(entry.Examples); return true;
    case TField::Title: texts.Title = value; continued_ = &texts.Title; return true;
    case TField::Text: texts.Text = value; continued_ = &texts.Text; return true;
    case TField::In: append(texts.Inputs); return true;
    case TField::Out: append(texts.Outputs); return true;
    case TField::Errors: append(texts.Errors); return true;
    }
    return true;
}

void TFileReader::ContinueValue(std::string_view content) {
    if (continued_ == nullptr) {
        // After a broken header the entry's lines are not looked at again.
        if (!entryBroken_ || entry_ == std::nullopt) {
            Problem("a line that starts with a blank goes on a text, a form or an example above it");
        }
        return;
    }
    *continued_ += ' ';
    *continued_ += content;
}

void TFileReader::FinishEntry() {
    if (!entry_) return;
    const size_t headerLine = entry_->Line;
    const auto problemAtHeader = [&](std::string message) {
        errors_.push_back({fileName_, headerLine, entry_->Name() + ": " + std::move(message)});
        entryBroken_ = true;
    };
    if (!entryBroken_) {
        for (const TFieldInfo& field : kFields) {
            if (!field.Allows(entry_->Kind)) continue;
            const auto& lengths = listLengths_[static_cast<size_t>(field.Field)];
            const std::string name(field.Name);
            if (field.RequiredFor(entry_->Kind) && lengths[0] == 0 && lengths[1] == 0) {
                problemAtHeader(field.PerLanguage ? "no " + name + ".en and " + name + ".ru" : "no " + name);
            } else if (field.PerLanguage && lengths[0] != lengths[1]) {
                const std::string en = name + ".en";
                const std::string ru = name + ".ru";
                if (lengths[0] == 0 || lengths[1] == 0) {
                    problemAtHeader("has " + (lengths[0] == 0 ? ru : en) + " but no " + (lengths[0] == 0 ? en : ru));
                } else {
                    problemAtHeader(en + " has " + std::to_string(lengths[0]) + " lines but " + ru + " has " +
                                    std::to_string(lengths[1]));
                }
            }
        }
    }
    if (!entryBroken_) entries_.push_back(std::move(*entry_));
    entry_.reset();
    continued_ = nullptr;
}

} // namespace

std::string TReferenceError::Text() const {
    if (Line == 0) return File + ": " + Message;
    return File + ":" + std::to_string(Line) + ": " + Message;
}

void ReadReferenceText(std::string_view text, const std::string& fileName, std::vector<TReferenceEntry>& entries,
                       std::vector<TReferenceError>& errors) {
    TFileReader reader(fileName, entries, errors);
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        reader.ReadLine(line, ++lineNumber);
        start = end + 1;
    }
    reader.FinishEntry();
}

} // namespace korvel
