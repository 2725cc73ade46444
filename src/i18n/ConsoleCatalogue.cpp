// The main window's texts of the console panel, where programs run in Korvel's own DOS machine.
#include "Catalogues.h"

namespace korvel {

void AddConsoleTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings) {
    const auto add = [&](const char* component, const char* property, const char* english, const char* russian) {
        entries.push_back({component, property, {english, russian}});
    };
    add("ConsolePanel", "accessibleName", "Program's console", "Консоль программы");
    add("StopProgramButton", "Caption", "Stop", "Стоп");
    add("StopProgramButton", "Hint", "Stop the program (Ctrl+Break in the console)",
        "Остановить программу (Ctrl+Break в консоли)");
    add("CloseConsoleButton", "Caption", "Close", "Закрыть");
    add("CloseConsoleButton", "Hint", "Stop the program and hide the console", "Остановить программу и скрыть консоль");
    add("ConsoleScreen", "accessibleName", "Program's screen", "Экран программы");
    add("ConsoleScreen", "accessibleDescription",
        "Keys typed here go to the program; Ctrl+Tab leaves, Ctrl+Shift+C copies the selection.",
        "Нажатые здесь клавиши получает программа; Ctrl+Tab — выйти, Ctrl+Shift+C — копировать выделенное.");
    add("ConsoleCopyAction", "Caption", "Copy", "Копировать");
    add("ConsolePasteAction", "Caption", "Paste as typed keys", "Вставить как нажатия клавиш");
    add("ConsoleSelectAllAction", "Caption", "Select all", "Выделить всё");

    const auto text = [&](const char* key, const char* english, const char* russian) {
        strings.push_back({key, {english, russian}});
    };
    text("CONSOLE_RUNNING", "Running %1…", "Выполняется %1…");
    text("CONSOLE_WAITING", "%1 waits for keys: type them in the console.", "%1 ждёт нажатия клавиш: набирайте их в консоли.");
    text("CONSOLE_STOPPED", "%1: the program was stopped.", "%1: программа остановлена.");
    text("CONSOLE_FAILED", "The DOS machine failed: %1", "Сбой машины DOS: %1");
    text("CONSOLE_OUTCOME", "%1: %2", "%1: %2");
    text("RUN_DEBUG_IN_EMULATOR", "The debugger (TD.EXE) runs in a DOSBox window: choose it, or untick Debug.",
         "Отладчик (TD.EXE) работает в окне DOSBox: выберите его или снимите флажок «Отладка».");
}

} // namespace korvel
