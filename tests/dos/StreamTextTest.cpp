// korvel-run's conversions between the host's UTF-8 and the program's code page 866, in pieces
// as pipes deliver them, and the keys a terminal's escape sequences stand for.
#include "StreamText.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

std::string Characters(const std::vector<TKey>& keys) {
    std::string text;
    for (const TKey& key : keys) text += static_cast<char>(key.Character);
    return text;
}

TEST(StreamTextTest, InputBecomesCodePage866WithDosLineEnds) {
    struct TCase {
        const char* Name;
        bool Raw;
        std::vector<std::string> Pieces;
        std::string Given; // the program's bytes
    };
    const TCase cases[] = {
        {"Latin", false, {"abc"}, "abc"},
        {"Cyrillic", false, {"Привет"}, "\x8F\xE0\xA8\xA2\xA5\xE2"},
        {"a character cut between pieces", false, {"\xD0", "\x9F\xD1", "\x80"}, "\x8F\xE0"},
        {"Unix line ends", false, {"a\nb\n"}, "a\r\nb\r\n"},
        {"DOS line ends stay", false, {"a\r\nb\r", "\n"}, "a\r\nb\r\n"},
        {"what code page 866 lacks", false, {"€"}, "?"},
        {"a character cut by the end", false, {"x\xD0"}, "x?"},
        {"raw bytes", true, {"\xD0\x9F\n"}, "\xD0\x9F\n"},
    };
    for (const TCase& c : cases) {
        TInputConverter converter(c.Raw, false);
        std::string given;
        for (const std::string& piece : c.Pieces) given += Characters(converter.Convert(piece));
        given += Characters(converter.Finish());
        EXPECT_EQ(given, c.Given) << c.Name;
    }
}

TEST(StreamTextTest, ATerminalsEscapeSequencesAreThePcsKeys) {
    TInputConverter converter(false, true);
    const std::vector<TKey> keys = converter.Convert("\x1B[A\x1B[6~\x1BOP\x1B[24~x\x7F\r\x1B");
    const std::vector<TKey> expected{KeyOf(TSpecialKey::Up),  KeyOf(TSpecialKey::PageDown), KeyOf(TSpecialKey::F1),
                                     KeyOf(TSpecialKey::F12), KeyOfCharacter('x'),          KeyOfCharacter('\b'),
                                     KeyOfCharacter('\r'),   KeyOfCharacter(0x1B)};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(KeyOf(TSpecialKey::Up), (TKey{0, 0x48}));
    EXPECT_EQ(KeyOf(TSpecialKey::F10), (TKey{0, 0x44}));
    EXPECT_EQ(KeyOfCharacter('\r'), (TKey{0x0D, 0x1C}));
    EXPECT_EQ(KeyOfCharacter('A'), (TKey{'A', 0x1E}));
    EXPECT_EQ(KeyOfCharacter(3), (TKey{3, 0x2E})); // Ctrl+C on the C key
}

TEST(StreamTextTest, OutputBecomesUtf8) {
    EXPECT_EQ(OutputText("Hi!\r\n"), "Hi!\r\n");
    EXPECT_EQ(OutputText("\x8F\xE0\xA8\xA2\xA5\xE2"), "Привет");
    EXPECT_EQ(OutputText("\xB3\xC4\xFC"), "│─№");
    EXPECT_EQ(OutputText(std::string("\x01\x00", 2)), std::string("\x01\x00", 2)); // control bytes stay
}

} // namespace
} // namespace korvel
