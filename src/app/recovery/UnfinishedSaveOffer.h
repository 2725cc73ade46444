// At start: the saves in place that an earlier run did not finish (UnfinishedSaves.h). Each is
// offered to the user with the file's name, when and what happened, and where the copy of its old
// contents is: put the old contents back, keep the file and delete the copy, keep both, or
// decide at a later start. No copy is ever deleted without the user's word; a record or copy
// that cannot be read is reported, and what is left of it kept.
#pragma once

#include <string>

namespace korvel {

class IDocumentWindow;

// Asks about every unfinished save recorded in `folder` (SavingFolder() in the program).
void OfferUnfinishedSaves(IDocumentWindow& window, const std::string& folder);

} // namespace korvel
