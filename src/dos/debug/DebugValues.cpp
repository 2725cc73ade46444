#include "DebugValues.h"

#include "AsciiCase.h"
#include "BlankText.h"
#include "CodePages.h"
#include "RegisterNames.h"
#include "TextCodec.h"

#include <cstdio>
#include <vector>

namespace korvel {

namespace {

uint32_t ElementAt(std::string_view bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

bool Digits(std::string_view text, int base) {
    if (text.empty()) return false;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (digit >= base) return false;
    }
    return true;
}

// Digits in `base`, at most 2^40 so that the sums below cannot overflow.
std::optional<int64_t> ValueOf(std::string_view digits, int base) {
    if (!Digits(digits, base)) return std::nullopt;
    int64_t value = 0;
    for (const char c : digits) {
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * base + digit;
        if (value > (int64_t{1} << 40)) return std::nullopt;
    }
    return value;
}

// A number as TASM writes one: 12, 12d, 0Ch, 0x0C, 1100b, 14o, 14q, with a sign before it.
std::optional<int64_t> TasmNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::optional<int64_t> value;
    const char last = static_cast<char>(text.back() | 0x20);
    if (text.size() > 2 && text[0] == '0' && (text[1] | 0x20) == 'x') {
        value = ValueOf(text.substr(2), 16);
    } else if (last == 'h') {
        value = ValueOf(text.substr(0, text.size() - 1), 16);
    } else if (Digits(text, 10)) {
        value = ValueOf(text, 10);
    } else if (last == 'b') {
        value = ValueOf(text.substr(0, text.size() - 1), 2);
    } else if (last == 'o' || last == 'q') {
        value = ValueOf(text.substr(0, text.size() - 1), 8);
    } else if (last == 'd') {
        value = ValueOf(text.substr(0, text.size() - 1), 10);
    }
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}

bool Fits(int64_t value, int size) {
    const int64_t range = int64_t{1} << (8 * size);
    return value >= -range / 2 && value < range;
}

void AppendElement(std::string& bytes, int64_t value, int size) {
    const auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// The items of a typed list: quoted strings kept whole (with their quotes), the rest split at
// blanks and commas.
struct TItem {
    std::string_view Text;
    bool Quoted = false;
    bool Closed = true;
};

std::vector<TItem> Items(std::string_view text) {
    std::vector<TItem> items;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ',' || IsBlank(c)) {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            const size_t close = text.find(c, i + 1);
            const bool closed = close != std::string_view::npos;
            const size_t end = closed ? close : text.size();
            items.push_back({text.substr(i + 1, end - i - 1), true, closed});
            i = closed ? close + 1 : end;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ',' && !IsBlank(text[end]) && text[end] != '\'' && text[end] != '"') ++end;
        items.push_back({text.substr(i, end - i)});
        i = end;
    }
    return items;
}

std::optional<uint16_t> HexWord(std::string_view text) {
    if (!text.empty() && (text.back() | 0x20) == 'h') text.remove_suffix(1);
    if (text.size() > 2 && text[0] == '0' && (text[1] | 0x20) == 'x') text.remove_prefix(2);
    if (text.empty() || text.size() > 8) return std::nullopt;
    const auto value = ValueOf(text, 16);
    if (!value || *value > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(*value);
}

// A segment or offset: a hexadecimal number or a 16-bit register.
std::optional<uint16_t> AddressPart(std::string_view text, const TRegisters& registers) {
    text = TrimBlanks(text);
    if (RegisterBits(text) == 16) return static_cast<uint16_t>(*RegisterValue(registers, text));
    return HexWord(text);
}

} // namespace

std::string HexBytes(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text += ' ';
        text += Hex(static_cast<uint8_t>(bytes[i]), 2);
    }
    return text;
}

std::string DisplayCharacters(std::string_view bytes) {
    std::u32string characters;
    characters.reserve(bytes.size());
    const TCodePageTable& table = *CodePageTable(TTextEncoding::Cp866);
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            characters += U'.';
        } else {
            characters += byte < 0x80 ? static_cast<char32_t>(byte) : static_cast<char32_t>(table[byte - 0x80]);
        }
    }
    return Encode(TTextEncoding::Utf8, characters);
}

std::string FormatValues(std::string_view bytes, int elementSize, TValueView view, size_t maxElements) {
    if (elementSize != 2 && elementSize != 4) elementSize = 1;
    const size_t size = static_cast<size_t>(elementSize);
    const size_t count = bytes.size() / size;
    const size_t shown = std::min(count, maxElements);
    std::string text;
    if (view == TValueView::Characters) {
        text = DisplayCharacters(bytes.substr(0, shown * size));
    } else {
        for (size_t i = 0; i < shown; ++i) {
            if (i > 0) text += ' ';
            const uint32_t value = ElementAt(bytes, i * size, elementSize);
            text += view == TValueView::Hex ? Hex(value, elementSize * 2) : std::to_string(value);
        }
    }
    if (shown < count) text += " \u2026";
    return text;
}

TParsedValues ParseValues(std::string_view text, int elementSize, uint32_t capacity) {
    TParsedValues parsed;
    const auto fail = [&](TValueProblem problem, std::string_view item) {
        parsed.Bytes.clear();
        parsed.Problem = problem;
        parsed.Item = std::string(item);
        return parsed;
    };
    const size_t size = static_cast<size_t>(elementSize);
    const std::vector<TItem> items = Items(text);
    if (items.empty()) return fail(TValueProblem::Empty, {});
    for (const TItem& item : items) {
        if (item.Quoted) {
            if (!item.Closed) return fail(TValueProblem::Unclosed, item.Text);
            const std::u32string characters = Decode(TTextEncoding::Utf8, item.Text);
            std::string encoded;
            for (const char32_t character : characters) {
                const auto byte = character < 0x80 ? std::optional<unsigned char>(static_cast<unsigned char>(character))
                                                   : CodePageByte(TTextEncoding::Cp866, character);
                if (!byte) return fail(TValueProblem::Character, Encode(TTextEncoding::Utf8, std::u32string(1, character)));
                encoded += static_cast<char>(*byte);
            }
            if (size == 1) {
                parsed.Bytes += encoded;
            } else {
                if (encoded.size() > size) return fail(TValueProblem::TooLarge, item.Text);
                int64_t value = 0;
                for (const char c : encoded) value = value << 8 | static_cast<uint8_t>(c);
                AppendElement(parsed.Bytes, value, elementSize);
            }
        } else {
            const auto value = TasmNumber(item.Text);
            if (!value) return fail(TValueProblem::NotAValue, item.Text);
            if (!Fits(*value, elementSize)) return fail(TValueProblem::TooLarge, item.Text);
            AppendElement(parsed.Bytes, *value, elementSize);
        }
        if (parsed.Bytes.size() > capacity) return fail(TValueProblem::TooMany, item.Text);
    }
    return parsed;
}

std::optional<TSegmentedAddress> ParseAddress(std::string_view text, const TRegisters& registers, const TDebugInfo& info) {
    text = TrimBlanks(text);
    if (text.empty()) return std::nullopt;
    if (const TVariable* variable = info.FindVariable(text)) return TSegmentedAddress{variable->Address.Segment, variable->Address.Offset};
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        const auto segment = AddressPart(text.substr(0, colon), registers);
        const auto offset = AddressPart(text.substr(colon + 1), registers);
        if (!segment || !offset) return std::nullopt;
        return TSegmentedAddress{*segment, *offset};
    }
    const auto offset = AddressPart(text, registers);
    if (!offset) return std::nullopt;
    return TSegmentedAddress{registers.Ds, *offset};
}

} // namespace korvel
