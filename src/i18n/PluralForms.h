// Which form a counted noun takes in each catalogue language: English has one form for 1 and
// another for every other number; Russian has three ("1 ошибка", "2 ошибки", "5 ошибок", and
// "21 ошибка" again). String-table keys of counted texts end in _ONE, _FEW and _MANY.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

enum class TPluralForm { One, Few, Many };

TPluralForm PluralFormOf(std::string_view language, long long count);

// "ERRORS" and a count in Russian give "ERRORS_FEW" and the like.
std::string PluralKey(std::string_view key, std::string_view language, long long count);

} // namespace korvel
