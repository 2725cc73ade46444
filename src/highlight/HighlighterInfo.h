// Descriptive data a rules file carries about itself. It drives no colouring; Sample is what the
// highlighter offers as its sample text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvel {

struct THighlighterInfo {
    struct TAuthorInfo {
        std::string Name;
        std::string Email;
        std::string Web;
        std::string Copyright;
        std::string Company;
        std::string Remark;
    };
    // Values of TVersionInfo::Type.
    static constexpr uint8_t vtInternalTest = 0;
    static constexpr uint8_t vtBeta = 1;
    static constexpr uint8_t vtRelease = 2;
    struct TVersionInfo {
        int32_t Version = 0;
        int32_t Revision = 0;
        uint8_t Type = vtInternalTest;
        // A date-time as a day count.
        double Date = 0;
    };
    struct TGeneralInfo {
        std::string Name;
        std::string FileTypeName;
        std::string Layout;
    };

    TAuthorInfo Author;
    TVersionInfo Version;
    TGeneralInfo General;
    std::vector<std::string> History;
    std::vector<std::string> Sample;
};

} // namespace korvel
