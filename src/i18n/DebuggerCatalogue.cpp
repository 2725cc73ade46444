// The main window's texts of Debug in Korvel: the Build menu's debugging commands, the panels,
// and what the debugger says in the status bar.
#include "Catalogues.h"

namespace korvel {

void AddDebuggerTexts(std::vector<TCatalogueEntry>& entries, std::vector<TStringTableEntry>& strings) {
    const auto add = [&](const char* component, const char* property, const char* english, const char* russian) {
        entries.push_back({component, property, {english, russian}});
    };
    add("DebugSeparator1", "Caption", "-", "-");
    add("DebugInKorvel1", "Caption", "Debug in Korvel / Continue", "Отладка в Korvel / Продолжить");
    add("DebugInKorvel1", "Hint", "Builds when needed and runs the program to the next breakpoint",
        "Собирает при необходимости и выполняет программу до следующей точки останова");
    add("StepOver1", "Caption", "Step over", "Шаг с обходом");
    add("StepOver1", "Hint", "Runs the line; a call, an interrupt, a loop or a repeated string instruction as one step",
        "Выполняет строку; вызов, прерывание, цикл или повторяемая строковая команда — один шаг");
    add("StepInto1", "Caption", "Step into", "Шаг с заходом");
    add("StepInto1", "Hint", "Runs the line, going into a procedure it calls", "Выполняет строку, заходя в вызываемую процедуру");
    add("StepOut1", "Caption", "Step out", "Шаг с выходом");
    add("StepOut1", "Hint", "Runs to the return of the current procedure", "Выполняет до возврата из текущей процедуры");
    add("RunToCursor1", "Caption", "Run to cursor", "Выполнить до курсора");
    add("RunToCursor1", "Hint", "Runs until the caret's line is about to run", "Выполняет, пока не дойдёт до строки с курсором");
    add("StopDebugging1", "Caption", "Stop debugging", "Остановить отладку");
    add("StopDebugging1", "Hint", "Ends the program being debugged", "Завершает отлаживаемую программу");
    add("ToggleBreakpoint1", "Caption", "Toggle breakpoint", "Точка останова");
    add("ToggleBreakpoint1", "Hint", "Sets or clears a breakpoint on the caret's line",
        "Ставит или снимает точку останова на строке с курсором");

    add("RegistersPanel", "Caption", "Registers", "Регистры");
    add("RegistersTable", "accessibleName", "Registers", "Регистры");
    add("FlagsTable", "accessibleName", "Flags", "Флаги");
    add("VariablesPanel", "Caption", "Variables", "Переменные");
    add("VariablesTable", "accessibleName", "Variables: type a new value in hexadecimal or decimal to change one",
        "Переменные: чтобы изменить значение, введите новое, шестнадцатеричное или десятичное");
    add("MemoryPanel", "Caption", "Memory and stack", "Память и стек");
    add("MemoryAddress", "accessibleName", "Memory address", "Адрес памяти");
    add("MemoryAddress", "placeholderText", "Address or variable, then Enter (DS:0100, es:di, numbers)",
        "Адрес или переменная, затем Enter (DS:0100, es:di, numbers)");
    add("MemoryView", "accessibleName", "Memory: address, bytes in hexadecimal, text", "Память: адрес, байты в шестнадцатеричном виде, текст");
    add("StackTable", "accessibleName", "Stack words from SS:SP", "Слова стека от SS:SP");
    add("DebugConsolePanel", "Caption", "Program console", "Консоль программы");
    add("DebugConsoleOutput", "accessibleName", "What the program printed", "Что вывела программа");
    add("DebugConsoleKeys", "accessibleName", "Keys for the program, sent with Enter", "Клавиши для программы, отправляются по Enter");
    add("DebugConsoleKeys", "placeholderText", "Type for the program, then Enter", "Введите текст для программы и нажмите Enter");

    const auto text = [&](const char* key, const char* english, const char* russian) {
        strings.push_back({key, {english, russian}});
    };
    text("DEBUG_COLUMN_NAME", "Name", "Имя");
    text("DEBUG_COLUMN_VALUE", "Value", "Значение");
    text("DEBUG_COLUMN_HEX", "Hexadecimal", "Шестнадцатеричное");
    text("DEBUG_COLUMN_DECIMAL", "Decimal", "Десятичное");
    text("DEBUG_COLUMN_CHARACTERS", "Characters", "Символы");
    text("DEBUG_CHANGED", "changed", "изменилось");
    text("DEBUG_NEXT_INSTRUCTION", "Next: %1", "Следующая: %1");
    text("DEBUG_READ_ONLY", "Read-only while the program is debugged", "Только чтение, пока идёт отладка");
    text("DEBUG_STATUS_RUNNING", "Debugging: running (read-only)", "Отладка: программа выполняется (только чтение)");
    text("DEBUG_STATUS_PAUSED", "Debugging: paused at %1 (read-only)", "Отладка: остановлено на %1 (только чтение)");
    text("DEBUG_STATUS_BREAKPOINT", "Debugging: breakpoint at %1 (read-only)", "Отладка: точка останова на %1 (только чтение)");
    text("DEBUG_STATUS_LINE", "line %1", "строке %1");
    text("DEBUG_STATUS_ADDRESS", "address %1", "адресе %1");
    text("DEBUG_ENDED", "Debugging ended: %1", "Отладка завершена: %1");
    text("DEBUG_NO_LINES", "No listing describes this program: the debugger steps by instruction",
         "Нет листинга этой программы: отладчик выполняет по одной команде");
    text("DEBUG_BREAKPOINT_SET", "Breakpoint set on line %1", "Точка останова на строке %1 поставлена");
    text("DEBUG_BREAKPOINT_CLEARED", "Breakpoint on line %1 cleared", "Точка останова на строке %1 снята");
    text("DEBUG_BREAKPOINT_MOVED", "The breakpoint on line %1 moved to line %2, the next with code",
         "Точка останова со строки %1 перенесена на строку %2, ближайшую с кодом");
    text("DEBUG_BREAKPOINT_NO_CODE", "The breakpoint on line %1 has no code at or after it",
         "У точки останова на строке %1 нет кода ни на этой строке, ни после неё");
    text("DEBUG_NO_CODE_AT", "Line %1 and those after it hold no code to run to", "На строке %1 и после неё нет кода");
    text("DEBUG_BAD_VALUE", "%1 cannot take \"%2\": type numbers or a quoted string",
         "%1 не может принять «%2»: введите числа или строку в кавычках");
    text("DEBUG_BAD_ADDRESS", "\"%1\" is no address: type segment:offset, a register pair or a variable",
         "«%1» — не адрес: введите сегмент:смещение, пару регистров или переменную");
    text("DEBUG_RUNNING", "The program is running: values can be changed when it stops",
         "Программа выполняется: значения можно менять, когда она остановится");
}

} // namespace korvel
