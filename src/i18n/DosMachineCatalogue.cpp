// What the DOS machine says (why a program could not be loaded, how its run ended) and the texts
// of korvel-run, its command-line face.
#include "Catalogues.h"

namespace korvel {

void AddDosMachineTexts(std::vector<TStringTableEntry>& strings) {
    const auto text = [&](const char* key, const char* english, const char* russian) {
        strings.push_back({key, {english, russian}});
    };
    text("DOS_LOAD_CANNOT_OPEN", "Cannot open the program %1: %2", "Не удаётся открыть программу %1: %2");
    text("DOS_LOAD_NOT_A_FILE", "%1 is not a program file.", "%1 — не файл программы.");
    text("DOS_LOAD_COM_TOO_LARGE", "%1 is too large for a .COM program (%2 bytes; at most 65280).",
         "%1 слишком велик для программы .COM (%2 байт; наибольший размер — 65280).");
    text("DOS_LOAD_EXE_HEADER", "%1 is not a valid .EXE program: its header is damaged.",
         "%1 — неправильная программа .EXE: её заголовок повреждён.");
    text("DOS_LOAD_EXE_RELOCATION", "%1 is not a valid .EXE program: its relocation table is damaged.",
         "%1 — неправильная программа .EXE: её таблица настроек адресов повреждена.");
    text("DOS_LOAD_NO_MEMORY", "%1 needs %2 KB of memory, more than DOS has free.",
         "%1 нужно %2 КБ памяти — больше, чем свободно в DOS.");
    text("DOS_LOAD_COMMAND_LINE", "The parameters are too long: DOS passes at most %1 characters.",
         "Параметры слишком длинные: DOS передаёт не больше %1 символов.");

    text("DOS_END_EXITED", "The program ended with return code %1.", "Программа завершилась с кодом %1.");
    text("DOS_END_CTRL_C", "The program was broken off with Ctrl+C at %1.", "Программа прервана клавишами Ctrl+C по адресу %1.");
    text("DOS_END_STOPPED", "The program was stopped at %1.", "Программа остановлена по адресу %1.");
    text("DOS_END_TIME_LIMIT", "The program ran longer than %1 s and was stopped at %2.",
         "Программа работала дольше %1 с и остановлена по адресу %2.");
    text("DOS_END_INSTRUCTION_LIMIT", "The program ran more than %1 instructions and was stopped at %2.",
         "Программа выполнила больше %1 команд и остановлена по адресу %2.");
    text("DOS_END_INPUT_ENDED", "The program waits for a key at %1, but its input has ended.",
         "Программа ждёт нажатия клавиши по адресу %1, но её ввод закончился.");
    text("DOS_END_UNSUPPORTED_SERVICE", "INT %1 function %2 is not supported here; run the program in DOSBox (at %3).",
         "Функция %2 прерывания INT %1 здесь не поддерживается; запустите программу в DOSBox (адрес %3).");
    text("DOS_END_UNSUPPORTED_INTERRUPT", "INT %1 is not supported here; run the program in DOSBox (at %2).",
         "Прерывание INT %1 здесь не поддерживается; запустите программу в DOSBox (адрес %2).");
    text("DOS_END_VIDEO_MODE", "Video mode %1 is not supported here, only 80×25 text; run the program in DOSBox (at %2).",
         "Видеорежим %1 здесь не поддерживается, только текст 80×25; запустите программу в DOSBox (адрес %2).");
    text("DOS_END_PORT", "The program reads or writes port %1, which is not supported here; run it in DOSBox (at %2).",
         "Программа обращается к порту %1, что здесь не поддерживается; запустите её в DOSBox (адрес %2).");
    text("DOS_END_FLOATING_POINT",
         "Floating-point (8087) instructions are not supported here; run the program in DOSBox (at %1).",
         "Команды сопроцессора (8087) здесь не поддерживаются; запустите программу в DOSBox (адрес %1).");
    text("DOS_END_INVALID_INSTRUCTION", "Invalid instruction at %1 (bytes %2).", "Недопустимая команда по адресу %1 (байты %2).");
    text("DOS_END_DIVIDE_ERROR", "Divide overflow at %1: division by zero or a quotient too large.",
         "Переполнение при делении по адресу %1: деление на ноль или слишком большое частное.");
    text("DOS_END_EXCEPTION", "Processor exception %1 at %2.", "Исключение процессора %1 по адресу %2.");
    text("DOS_END_NO_DOLLAR", "INT 21h function 09h found no \"$\" at the end of the string (at %1).",
         "Функция 09h прерывания INT 21h не нашла «$» в конце строки (адрес %1).");
}

TCatalogue KorvelRunCatalogue() {
    std::vector<TStringTableEntry> strings;
    AddDosMachineTexts(strings);
    const auto text = [&](const char* key, const char* english, const char* russian) {
        strings.push_back({key, {english, russian}});
    };
    text("RUN_USAGE",
         "Usage: korvel-run [--cp866|--raw] [--time-limit SECONDS] [--instruction-limit N] PROGRAM [PARAMETERS...]\n"
         "\n"
         "Runs a DOS program (.COM or .EXE) in Korvel's own DOS machine. The program's folder is\n"
         "drive C:, the current folder; it sees the files there with short DOS names (8.3) and\n"
         "nothing outside. Its standard input, output and error are this command's.\n"
         "\n"
         "  --cp866                 text in code page 866 is shown as UTF-8, and UTF-8 given to\n"
         "                          the program in code page 866, line ends as CR LF (the default)\n"
         "  --raw                   bytes pass as they are\n"
         "  --time-limit SECONDS    stop the program after so many seconds of running (60; 0 for\n"
         "                          none); waiting for input does not count\n"
         "  --instruction-limit N   stop the program after N instructions (none by default)\n"
         "  --help                  show this help\n"
         "\n"
         "What the program puts on the screen through the BIOS or video memory is written after\n"
         "its output, as the screen's text.\n"
         "\n"
         "Exit status: the program's return code; 124 when a limit stopped it, 125 when it used\n"
         "what the machine does not offer or failed, 126 for a program that cannot be loaded,\n"
         "130 when interrupted, 64 for a wrong command line.\n",
         "Использование: korvel-run [--cp866|--raw] [--time-limit СЕКУНДЫ] [--instruction-limit N] ПРОГРАММА [ПАРАМЕТРЫ...]\n"
         "\n"
         "Запускает программу DOS (.COM или .EXE) в собственной машине DOS Korvel. Папка\n"
         "программы — диск C:, текущая папка; программа видит файлы в ней под короткими\n"
         "именами DOS (8.3) и ничего вне её. Её стандартные ввод, вывод и вывод ошибок —\n"
         "ввод и вывод этой команды.\n"
         "\n"
         "  --cp866                 текст в кодировке 866 выводится в UTF-8, а UTF-8 передаётся\n"
         "                          программе в кодировке 866, концы строк — CR LF (по умолчанию)\n"
         "  --raw                   байты передаются как есть\n"
         "  --time-limit СЕКУНДЫ    остановить программу через столько секунд работы (60; 0 —\n"
         "                          без предела); ожидание ввода не считается\n"
         "  --instruction-limit N   остановить программу после N команд (по умолчанию без предела)\n"
         "  --help                  показать эту справку\n"
         "\n"
         "То, что программа выводит на экран через BIOS или видеопамять, печатается после\n"
         "её вывода как текст экрана.\n"
         "\n"
         "Код завершения: код возврата программы; 124, если её остановил предел, 125, если она\n"
         "обратилась к тому, чего машина не предлагает, или сбилась, 126 для программы, которую\n"
         "нельзя загрузить, 130 при прерывании, 64 при неверной командной строке.\n");
    text("RUN_TRY_HELP", "Try 'korvel-run --help'.", "Подробнее: korvel-run --help.");
    text("RUN_NO_PROGRAM", "no program given", "не указана программа");
    text("RUN_UNKNOWN_OPTION", "unknown option \"%1\"", "неизвестный параметр «%1»");
    text("RUN_NEEDS_VALUE", "%1 needs a value", "для %1 нужно значение");
    text("RUN_BAD_NUMBER", "%1 needs a whole number, 0 or more", "для %1 нужно целое число, 0 или больше");
    text("RUN_PARAMETER_CHARACTER", "the parameters hold %1, which code page 866 lacks",
         "в параметрах есть %1, которого нет в кодировке 866");
    return TCatalogue({EnglishLanguage, RussianLanguage}, EnglishLanguage, {}, std::move(strings));
}

} // namespace korvel
