#include "CharacterCase.h"

namespace korvel {

namespace {

// Within a block where upper- and lower-case letters alternate, the upper-case one first
// (`upperEven`: upper at even code points) or second.
char32_t FoldPair(char32_t c, bool upperEven) {
    const bool even = c % 2 == 0;
    return even == upperEven ? c + 1 : c;
}

} // namespace

char32_t FoldCase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c < 0x100) {
        if (c == 0xB5) return 0x3BC;  // micro sign
        return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 32 : c;
    }
    if (c < 0x180) {  // Latin Extended-A
        if (c <= 0x12F || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return FoldPair(c, true);
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return FoldPair(c, false);
        if (c == 0x178) return 0xFF;
        if (c == 0x17F) return 's';
        return c;
    }
    if (c >= 0x370 && c < 0x400) {  // Greek and Coptic
        if (c <= 0x373 || c == 0x376 || c == 0x377 || (c >= 0x3D8 && c <= 0x3EF)) return FoldPair(c, true);
        if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
        if (c >= 0x388 && c <= 0x38A) return c + 37;
        if (c == 0x38E || c == 0x38F) return c + 63;
        if (c >= 0x3FD) return c - 130;
        switch (c) {
        case 0x37F: return 0x3F3;
        case 0x386: return 0x3AC;
        case 0x38C: return 0x3CC;
        case 0x3C2: return 0x3C3;  // final sigma
        case 0x3CF: return 0x3D7;
        case 0x3D0: return 0x3B2;  // the symbol forms fold to their letters
        case 0x3D1: return 0x3B8;
        case 0x3D5: return 0x3C6;
        case 0x3D6: return 0x3C0;
        case 0x3F0: return 0x3BA;
        case 0x3F1: return 0x3C1;
        case 0x3F4: return 0x3B8;
        case 0x3F5: return 0x3B5;
        case 0x3F7: return 0x3F8;
        case 0x3F9: return 0x3F2;
        case 0x3FA: return 0x3FB;
        default: return c;
        }
    }
    if (c >= 0x400 && c < 0x530) {  // Cyrillic and its supplement
        if (c <= 0x40F) return c + 80;
        if (c <= 0x42F) return c + 32;
        if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || c >= 0x4D0) return FoldPair(c, true);
        if (c == 0x4C0) return 0x4CF;
        if (c >= 0x4C1 && c <= 0x4CE) return FoldPair(c, false);
        return c;
    }
    switch (c) {
    case 0x2126: return 0x3C9;  // Ohm sign
    case 0x212A: return 'k';    // Kelvin sign
    case 0x212B: return 0xE5;   // Angstrom sign
    default: return c;
    }
}

bool IsWordLetter(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
    // The ordinals, micro, the superscript digits and the fractions.
    if (c < 0xC0) return c == 0xAA || c == 0xB2 || c == 0xB3 || c == 0xB5 || c == 0xB9 || c == 0xBA || (c >= 0xBC && c <= 0xBE);
    if (c < 0x250) return c != 0xD7 && c != 0xF7;
    if (c >= 0x2000 && c < 0x2C00) return false;  // punctuation, symbols, arrows, boxes
    if (c >= 0x482 && c <= 0x489) return false;   // Cyrillic signs
    return c != 0x37E && c != 0x387 && c != 0xFFFD;  // Greek punctuation; an undecodable byte
}

} // namespace korvel
