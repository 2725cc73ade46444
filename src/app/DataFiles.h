// Data files are found by a dot-slash path relative to the working directory ("./Settings.ini");
// tests may give another folder in place of the dot.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

inline std::string DataFilePath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}

} // namespace korvel
