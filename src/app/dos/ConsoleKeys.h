// The keys a DOS program gets for the keys pressed in the console: the character (a byte of code
// page 866, so that Russian letters reach the program as DOS Russian programs expect them) and
// the PC keyboard's scan code, as INT 16h hands them out.
//
// Keys with Alt stay the window's (its menus), as do keys with both Ctrl and Shift; a character
// code page 866 lacks gives no key.
#pragma once

#include "Keyboard.h"

#include <QString>
#include <Qt>

#include <vector>

class QKeyEvent;

namespace korvel {

struct TPressedKey {
    int Key = 0; // Qt::Key
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    // The scan code of the key's place on the keyboard where the platform tells it, else 0: a
    // Russian letter comes with the scan code of the Latin letter on the same key.
    uint8_t PhysicalScan = 0;
};

TPressedKey PressedKeyOf(const QKeyEvent& event);

// What the program reads for the key: none, one, or (text an input method gives) several.
std::vector<TKey> DosKeysOf(const TPressedKey& key);

// Text pasted into the console as the keys that type it: a line end as Enter, a tab as Tab.
// Characters code page 866 lacks and other control characters are left out; `skipped` counts them.
std::vector<TKey> DosKeysOfText(const QString& text, int& skipped);

} // namespace korvel
