// The tab names of documents restored from recovery copies, without Qt. Every run numbers its new
// documents from "Untitled 1", so copies of different runs share numbers: a restored "Untitled N"
// without a file name keeps its number while no open tab and no document restored before it has
// it, and otherwise takes the next number after every one in use. Other names stay as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TRestoredCopyName {
    std::string Name;  // the tab's name when the copy was written
    bool HasFileName = false;
};

struct TRestoredNames {
    std::vector<std::string> Names;  // one for each copy, in order
    int Highest = 0;                 // the highest "Untitled" number in use: New goes on after it
};

// `openNames` are the tabs already open, `untitledCount` the number the last new document got.
TRestoredNames NameRestoredDocuments(const std::vector<TRestoredCopyName>& copies,
                                     const std::vector<std::string>& openNames, int untitledCount);

// The N of "Untitled N" (as New names documents); 0 for any other name.
int UntitledNumberOf(std::string_view name);

} // namespace korvel
