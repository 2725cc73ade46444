#include "Catalogues.h"

namespace korvel {

TCatalogue RunFormCatalogue() {
    return TCatalogue({EnglishLanguage, RussianLanguage}, EnglishLanguage,
                      {
                          {"runForm", "Caption", {"Run", "Запуск"}},
                          {"Label1", "Caption", {"Path:", "Путь:"}},
                          {"Label2", "Caption", {"Parameters:", "Параметры:"}},
                          {"RunInDosBoxRadio", "Caption", {"In a DOSBox window", "В окне DOSBox"}},
                          {"RunInDosBoxRadio", "Hint",
                           {"Run the program in DOSBox, in a window of its own",
                            "Запустить программу в DOSBox, в отдельном окне"}},
                          {"RunInKorvelRadio", "Caption", {"In Korvel's console", "В консоли Korvel"}},
                          {"RunInKorvelRadio", "Hint",
                           {"Run the program in Korvel's own DOS machine, in the console below the editor",
                            "Запустить программу в собственной машине DOS Korvel, в консоли под редактором"}},
                          {"Label4", "Caption", {""}},
                          {"btnRun", "Caption", {"Run", "Запуск"}},
                          {"btnCancel", "Caption", {"Cancel", "Отмена"}},
                          {"DebugCheckBox", "Caption", {"Debug", "Отладка"}},
                          {"DebugCheckBox", "Hint", {"Run in debugger", "Запуск в отладчике"}},
                      },
                      {});
}

} // namespace korvel
