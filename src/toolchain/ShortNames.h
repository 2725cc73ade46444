// Short names for the files a build hands to the tools: eight letters, digits or underscores, a
// dot and three more, upper case. A name that is one already keeps it ("IO.INC" for "io.inc");
// any other gets its first letters and a number, as DOS itself shortens names
// ("LONGMA~1.INC" for "longmacroname.inc", "INC~1.INC" for "мои макросы.inc"). No two files get
// the same name, none gets a name already taken in the build's folder, and none a DOS device's.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TShortNameTable {
public:
    // `taken`: the names the build's folder holds already, in any letter case.
    explicit TShortNameTable(const std::vector<std::string>& taken);

    // A new short name for the file called `fileName`, from now on taken too.
    std::string Give(std::string_view fileName);

private:
    bool IsFree(const std::string& name) const;

    std::set<std::string> taken_; // upper case
};

} // namespace korvel
