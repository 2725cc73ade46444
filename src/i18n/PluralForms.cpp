#include "PluralForms.h"

#include "Catalogues.h"

namespace korvel {

TPluralForm PluralFormOf(std::string_view language, long long count) {
    const long long n = count < 0 ? -count : count;
    if (language == RussianLanguage) {
        if (n % 10 == 1 && n % 100 != 11) return TPluralForm::One;
        if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return TPluralForm::Few;
        return TPluralForm::Many;
    }
    return n == 1 ? TPluralForm::One : TPluralForm::Many;
}

std::string PluralKey(std::string_view key, std::string_view language, long long count) {
    std::string full(key);
    switch (PluralFormOf(language, count)) {
    case TPluralForm::One: return full + "_ONE";
    case TPluralForm::Few: return full + "_FEW";
    case TPluralForm::Many: return full + "_MANY";
    }
    return full;
}

} // namespace korvel
