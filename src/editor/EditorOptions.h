// The options of the code editor and the kinds of state change it reports.
#pragma once

#include "FlagSet.h"

namespace korvel {

enum TEditorOption {
    eoAutoIndent,       // Enter indents the new line like the line it came from
    eoDragDropEditing,  // the selection can be dragged to another place
    eoEnhanceEndKey,    // Home and End go to the first and last non-blank first, then to the edge
    eoGroupUndo,        // a run of like edits is undone in one step
    eoScrollPastEol,    // the caret may stand past the end of a line
    eoShowScrollHint,   // dragging the scroll bar shows the top line's number
    eoSmartTabDelete,   // Backspace in leading blanks goes back to an indentation level above
    eoSmartTabs,        // Tab goes to the next word start of the line above
    eoTabsToSpaces,     // Tab inserts spaces
};
using TEditorOptions = TFlagSet<TEditorOption>;

inline constexpr TEditorOptions DefaultEditorOptions{
    eoAutoIndent, eoDragDropEditing, eoEnhanceEndKey, eoGroupUndo,   eoScrollPastEol,
    eoShowScrollHint, eoSmartTabDelete, eoSmartTabs, eoTabsToSpaces};

enum TStatusChange { scAll, scCaretX, scCaretY, scLeftChar, scTopLine, scInsertMode, scModified, scSelection, scReadOnly };
using TStatusChanges = TFlagSet<TStatusChange>;

} // namespace korvel
