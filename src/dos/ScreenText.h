// What the text screen shows, as characters: the glyphs of code page 866 as a PC's video card draws
// them (the control bytes as pictures, 01h a smiling face), and the screen as lines of text.
#pragma once

#include "TextScreen.h"

#include <string>

namespace korvel {

// The character a screen cell with `byte` shows; 00h shows as a blank.
char32_t ScreenGlyph(uint8_t byte);

// The rows as lines of text ending in "\n", without the blanks at their ends and without the blank
// lines at the end: UTF-8 of the glyphs, or (`raw`) the bytes themselves with 00h as a blank.
// First the lines that scrolled off the top, then the page.
std::string ScreenText(const std::deque<TScreenRow>& scrolledOff, const TScreenSnapshot& screen, bool raw);

} // namespace korvel
