// Writing a recovery copy of a text from a snapshot of it, a block at a time, so that a copy of
// a large document needs no second copy of the text in memory (meant for a worker thread).
#pragma once

#include "LineStore.h"
#include "RecoveryCopy.h"

#include <string>

namespace korvel {

// Writes the copy with `names` (its Bytes unused) and the snapshot's text to `path`, safely (see
// WriteFileAtomically); throws FileCreateError.
void WriteRecoveryCopy(const std::string& path, const TRecoveryCopy& names, const TLineStore::TSnapshot& text);

} // namespace korvel
