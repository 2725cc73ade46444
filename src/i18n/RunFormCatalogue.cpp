#include "Catalogues.h"

namespace korvel {

TCatalogue RunFormCatalogue() {
    return TCatalogue({EnglishLanguage, RussianLanguage}, EnglishLanguage,
                      {
                          {"runForm", "Caption", {"Run", "Запуск"}},
                          {"Label1", "Caption", {"Path:", "Путь:"}},
                          {"Label2", "Caption", {"Parameters:", "Параметры:"}},
                          {"Label4", "Caption", {""}},
                          {"btnRun", "Caption", {"Run", "Запуск"}},
                          {"btnCancel", "Caption", {"Cancel", "Отмена"}},
                          {"DebugCheckBox", "Caption", {"Debug", "Отладка"}},
                          {"DebugCheckBox", "Hint", {"Run in debugger", "Запуск в отладчике"}},
                      },
                      {});
}

} // namespace korvel
