#include "Catalogues.h"

namespace korvel {

TCatalogue SplashFormCatalogue() {
    return TCatalogue({EnglishLanguage, RussianLanguage}, RussianLanguage,
                      {
                          {"Label1", "Caption", {"Click if you dont want to wait", "Нажмите, если не хотите ждать"}},
                      },
                      {
                          {"NOTASM_STR", {"TASM.EXE or TLINK.EXE not found!", "TASM.EXE или TLINK.EXE не найден!"}},
                      });
}

} // namespace korvel
