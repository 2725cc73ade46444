// The main window's texts of the build: the message panel, the status bar's build panel, and the
// string table of what the build and the Run command say.
#include "Catalogues.h"

namespace korvel {

void AddBuildTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings) {
    const auto add = [&](const char* component, const char* property, const char* english, const char* russian) {
        entries.push_back({component, property, {english, russian}});
    };
    add("PreviousMessageButton", "Caption", "Previous", "Предыдущее");
    add("PreviousMessageButton", "Hint", "Previous message (Shift+F8)", "Предыдущее сообщение (Shift+F8)");
    add("NextMessageButton", "Caption", "Next", "Следующее");
    add("NextMessageButton", "Hint", "Next message (F8)", "Следующее сообщение (F8)");
    add("RawOutputButton", "Caption", "Output", "Вывод");
    add("RawOutputButton", "Hint", "The tools' output as they printed it", "Вывод инструментов в том виде, как они его напечатали");
    add("CloseMessagesButton", "Caption", "Close", "Закрыть");
    add("CloseMessagesButton", "Hint", "Hide the messages", "Скрыть сообщения");
    add("MessageList", "accessibleName", "Build messages", "Сообщения сборки");
    add("RawOutput", "accessibleName", "Tools' output", "Вывод инструментов");
    add("StopBuildButton", "Caption", "Stop", "Стоп");
    add("StopBuildButton", "Hint", "Stop the build", "Остановить сборку");
    add("BuildProgress", "accessibleName", "Build in progress", "Идёт сборка");

    const auto text = [&](const char* key, const char* english, const char* russian) {
        strings.push_back({key, {english, russian}});
    };
    text("MESSAGE_COLUMN_KIND", "Kind", "Вид");
    text("MESSAGE_COLUMN_FILE", "File", "Файл");
    text("MESSAGE_COLUMN_LINE", "Line", "Строка");
    text("MESSAGE_COLUMN_TEXT", "Message", "Сообщение");
    text("MESSAGE_ERROR", "Error", "Ошибка");
    text("MESSAGE_WARNING", "Warning", "Предупреждение");
    text("MESSAGE_FATAL", "Fatal", "Фатальная ошибка");
    text("BUILD_ERRORS_ONE", "%1 error", "%1 ошибка");
    text("BUILD_ERRORS_FEW", "%1 errors", "%1 ошибки");
    text("BUILD_ERRORS_MANY", "%1 errors", "%1 ошибок");
    text("BUILD_WARNINGS_ONE", "%1 warning", "%1 предупреждение");
    text("BUILD_WARNINGS_FEW", "%1 warnings", "%1 предупреждения");
    text("BUILD_WARNINGS_MANY", "%1 warnings", "%1 предупреждений");
    text("BUILD_STARTING", "Building %1…", "Сборка %1…");
    text("BUILD_ASSEMBLING", "Assembling %1…", "Ассемблирование %1…");
    text("BUILD_LINKING", "Linking %1…", "Компоновка %1…");
    text("BUILD_SUCCEEDED", "Build succeeded: %1", "Сборка выполнена: %1");
    text("BUILD_FAILED", "Build failed: %1", "Сборка не удалась: %1");
    text("BUILD_STOPPED", "Build stopped", "Сборка остановлена");
    text("BUILD_BUSY", "A build is running already: wait for it or stop it.",
         "Сборка уже идёт: дождитесь её конца или остановите её.");
    text("BUILD_TIMED_OUT", "%1 did not finish within %2 seconds and was ended.",
         "%1 не закончил работу за %2 с и был остановлен.");
    text("BUILD_NOT_FINISHED", "The emulator ended before %1 had finished.",
         "Эмулятор завершился раньше, чем %1 закончил работу.");
    text("BUILD_NO_FILE", "%1 ended without writing %2.", "%1 завершился, не создав %2.");
    text("BUILD_EXIT_CODE", "%1 ended with exit code %2.", "%1 завершился с кодом %2.");
    text("BUILD_PRODUCT_IS_DOCUMENT",
         "The build would write its result over “%1”, which is the document itself. Give the document a name "
         "that ends in .asm.",
         "Сборка записала бы свой результат поверх «%1», а это сам документ. Дайте документу имя, "
         "оканчивающееся на .asm.");
    text("BUILD_PRODUCT_IS_INCLUDED",
         "The build would write its result over “%1”, which the document includes. Rename the included file.",
         "Сборка записала бы свой результат поверх «%1», а этот файл включён в документ. Переименуйте "
         "включаемый файл.");
    text("BUILD_PRODUCT_NOT_A_FILE", "The build cannot put its result in “%1”: something that is not a file is there.",
         "Сборка не может записать свой результат в «%1»: там находится не файл.");
    text("BUILD_PRODUCTS_NOT_WRITTEN", "The build's result could not be put beside the document: %1",
         "Результат сборки не удалось записать рядом с документом: %1");
    text("BUILD_NO_TOOLS", "TASM.EXE or TLINK.EXE not found in %1", "TASM.EXE или TLINK.EXE не найден в %1");
    text("BUILD_NO_EMULATOR",
         "No DOS emulator found. Install DOSBox (the Debian package dosbox), or name the emulator in "
         "Settings.ini: Emulator= in the [Build] section.",
         "Эмулятор DOS не найден. Установите DOSBox (пакет Debian dosbox) или укажите эмулятор в "
         "Settings.ini: Emulator= в разделе [Build].");
    text("RUN_NO_DOCUMENT", "Open the program's source first.", "Сначала откройте исходный текст программы.");
    text("RUN_BUILDS_FIRST", "The program is built first.", "Сначала программа будет собрана.");
    text("RUN_BAD_CHARACTER", "DOS cannot pass “%1” to a program.", "DOS не может передать программе «%1».");
    text("RUN_TOO_LONG", "The parameters are too long for DOS: %1 characters at most.",
         "Параметры слишком длинные для DOS: не больше %1 символов.");
    text("RUN_NO_DEBUGGER", "TD.EXE was not found in %1: put it back, or untick Debug.",
         "TD.EXE не найден в %1: верните его на место или снимите флажок «Отладка».");
    text("RUN_NOT_STARTED", "The emulator did not start: %1", "Эмулятор не запустился: %1");
}

} // namespace korvel
