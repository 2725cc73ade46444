// The few directives of a listed source line that decide where the following lines go: INCLUDE,
// the segment directives (MASM and IDEAL forms) and the simplified ones (.CODE, DATASEG, ...).
#pragma once

#include <string>
#include <string_view>

namespace korvel::debuginfo {

enum class TDirectiveKind { None, Include, OpenSegment, CloseSegment, SimplifiedSegment };

struct TDirective {
    TDirectiveKind Kind = TDirectiveKind::None;
    std::string Name;  // the file of an INCLUDE; the segment of the others (upper case)
};

TDirective ReadDirective(std::string_view text);

// The class of segment a simplified directive's default name stands for ("_TEXT" is CODE), or
// empty for a name that is not such a default.
std::string_view SimplifiedSegmentClass(std::string_view name);

} // namespace korvel::debuginfo
