// The settings of the code editor's gutter, the margin left of the text that shows line numbers.
// The editor reads them at every layout and paint, so changing a field of TCodeEditor::Gutter()
// takes effect at the next repaint. From left to right: LeftOffset's pixels (the lane for marks
// of lines, such as breakpoints), the numbers, RightOffset, the fold marks' lane, the border.
#pragma once

#include "PaletteColors.h"

namespace korvel {

enum TGutterBorderStyle { gbsNone, gbsMiddle, gbsRight };

struct TGutter {
    bool Visible = true;
    bool ShowLineNumbers = false;
    bool AutoSize = false;          // width follows the digits of the line count
    int DigitCount = 4;             // digits shown at least
    int LeftOffset = 16;            // pixels left of the numbers
    int RightOffset = 2;            // pixels right of the numbers
    int Width = 30;                 // without AutoSize
    TGutterBorderStyle BorderStyle = gbsMiddle;
    TColor Color = clBtnFace;
    bool Gradient = false;          // a horizontal gradient instead of Color
    int GradientSteps = 48;
    TColor GradientStartColor = clWindow;
    TColor GradientEndColor = clBtnFace;
    bool ShowFoldMarks = false;     // a lane of fold marks right of the numbers
    bool ShowBreakpoints = false;   // a lane of breakpoint marks at the left, that a click sets

    bool operator==(const TGutter&) const = default;
};

} // namespace korvel
