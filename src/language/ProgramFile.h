// One file of a program as the model holds it: its path, its index and, when known, its text.
#pragma once

#include "DocumentIndex.h"
#include "LineSource.h"

#include <memory>
#include <string>

namespace korvel {

struct TProgramFile {
    std::string Path;  // empty for a document not saved yet
    TDocumentIndex Index;
    // Where hints and reference lines are read from; null when there is none. Read on the thread
    // that queries the program.
    std::shared_ptr<const ILineSource> Text;
};

// Hands the model the files INCLUDE directives lead to.
class IIncludeSource {
public:
    virtual ~IIncludeSource() = default;
    // The file at `path` (found as the build finds it), indexed; null when it cannot be read.
    virtual std::shared_ptr<const TProgramFile> Open(const std::string& path) = 0;
};

} // namespace korvel
