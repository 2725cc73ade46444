#include "StreamText.h"

#include "CodePages.h"
#include "TextCodec.h"

#include <array>
#include <utility>

namespace korvel {

namespace {

// How many bytes the UTF-8 sequence that starts with `lead` has; 1 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 1;
}

struct TEscapeKey {
    std::string_view Sequence; // after ESC
    TSpecialKey Key;
};

constexpr std::array<TEscapeKey, 30> EscapeKeys{{
    {"[A", TSpecialKey::Up},       {"[B", TSpecialKey::Down},     {"[C", TSpecialKey::Right},
    {"[D", TSpecialKey::Left},     {"[H", TSpecialKey::Home},     {"[F", TSpecialKey::End},
    {"OH", TSpecialKey::Home},     {"OF", TSpecialKey::End},      {"[1~", TSpecialKey::Home},
    {"[4~", TSpecialKey::End},     {"[2~", TSpecialKey::Insert},  {"[3~", TSpecialKey::Delete},
    {"[5~", TSpecialKey::PageUp},  {"[6~", TSpecialKey::PageDown}, {"OP", TSpecialKey::F1},
    {"OQ", TSpecialKey::F2},       {"OR", TSpecialKey::F3},       {"OS", TSpecialKey::F4},
    {"[15~", TSpecialKey::F5},     {"[17~", TSpecialKey::F6},     {"[18~", TSpecialKey::F7},
    {"[19~", TSpecialKey::F8},     {"[20~", TSpecialKey::F9},     {"[21~", TSpecialKey::F10},
    {"[23~", TSpecialKey::F11},    {"[24~", TSpecialKey::F12},    {"[11~", TSpecialKey::F1},
    {"[12~", TSpecialKey::F2},     {"[13~", TSpecialKey::F3},     {"[14~", TSpecialKey::F4},
}};

} // namespace

void TInputConverter::AddCharacter(char32_t character, std::vector<TKey>& keys) {
    std::string bytes;
    if (raw_) {
        bytes.assign(1, static_cast<char>(character));
    } else if (character == U'\n' && !terminal_ && !lastWasCr_) {
        bytes = "\r\n"; // a Unix line end becomes DOS's
    } else if (character < 0x80) {
        bytes.assign(1, static_cast<char>(character));
    } else {
        const std::optional<unsigned char> byte = CodePageByte(TTextEncoding::Cp866, character);
        bytes.assign(1, static_cast<char>(byte.value_or('?')));
    }
    lastWasCr_ = character == U'\r';
    for (const char c : bytes) keys.push_back(KeyOfCharacter(static_cast<uint8_t>(c)));
}

void TInputConverter::AddEscape(std::string_view bytes, size_t& at, std::vector<TKey>& keys) {
    const std::string_view rest = bytes.substr(at + 1);
    for (const TEscapeKey& escape : EscapeKeys) {
        if (rest.starts_with(escape.Sequence)) {
            keys.push_back(KeyOf(escape.Key));
            at += 1 + escape.Sequence.size();
            return;
        }
    }
    keys.push_back(KeyOfCharacter(0x1B)); // Esc itself
    ++at;
}

std::vector<TKey> TInputConverter::Convert(std::string_view bytes) {
    std::vector<TKey> keys;
    pending_.append(bytes);
    const std::string_view input = pending_;
    size_t at = 0;
    while (at < input.size()) {
        const auto lead = static_cast<unsigned char>(input[at]);
        if (terminal_ && lead == 0x1B) {
            AddEscape(input, at, keys);
            continue;
        }
        if (terminal_ && lead == 0x7F) {
            keys.push_back(KeyOfCharacter(0x08)); // a terminal's Backspace sends DEL; DOS knows BS
            ++at;
            continue;
        }
        if (raw_ || lead < 0x80) {
            AddCharacter(lead, keys);
            ++at;
            continue;
        }
        if (at + SequenceLength(lead) > input.size()) break; // the rest comes with the next piece
        size_t next = at;
        AddCharacter(DecodeNext(TTextEncoding::Utf8, input, next), keys);
        at = next;
    }
    pending_.erase(0, at);
    return keys;
}

std::vector<TKey> TInputConverter::Finish() {
    std::vector<TKey> keys;
    for (size_t at = 0; at < pending_.size(); ++at) AddCharacter(U'?', keys);
    pending_.clear();
    return keys;
}

std::string OutputText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    const TCodePageTable& table = *CodePageTable(TTextEncoding::Cp866);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            AppendEncoded(TTextEncoding::Utf8, table[byte - 0x80], text);
        }
    }
    return text;
}

} // namespace korvel
