#include "RecoveryStrings.h"

namespace korvel {

void AddRecoveryStrings(std::vector<TStringTableEntry>& strings) {
    // The question at start-up about what a previous run left unsaved; %1 lists the documents.
    strings.push_back({"RECOVERY_TITLE", {"Recovery", "Восстановление"}});
    strings.push_back({"RECOVERY_QUESTION",
                       {"Korvel ended without saving these documents:\n\n%1\n\nRestore them? They open as they "
                        "were, unsaved. Discard deletes the copies kept of them.",
                        "Korvel завершился, не сохранив эти документы:\n\n%1\n\nВосстановить их? Они откроются "
                        "такими, какими были, несохранёнными. «Удалить» удаляет сохранённые копии."}});
    strings.push_back({"RECOVERY_RESTORE", {"Restore", "Восстановить"}});
    strings.push_back({"RECOVERY_DISCARD", {"Discard", "Удалить"}});
    strings.push_back({"RECOVERY_LATER", {"Decide later", "Решить позже"}});
    // A copy that cannot be read back: %1 says why, %2 where it is kept.
    strings.push_back({"RECOVERY_DAMAGED",
                       {"A recovery copy cannot be restored: %1. It is kept as \"%2\".",
                        "Копию для восстановления не удаётся открыть: %1. Она сохранена как «%2»."}});
    strings.push_back({"RECOVERY_NOT_A_COPY", {"it is not a recovery copy", "это не копия для восстановления"}});
    strings.push_back({"RECOVERY_WRONG_LENGTH", {"it was not written to its end", "она записана не до конца"}});
    strings.push_back({"RECOVERY_WRONG_CHECKSUM", {"its text is damaged", "её текст повреждён"}});
    strings.push_back({"RECOVERY_UNKNOWN_ENCODING", {"its encoding is unknown", "её кодировка неизвестна"}});
    // Copies cannot be written (a full disk, a state folder that cannot be written): %1 says why.
    strings.push_back({"RECOVERY_WRITE_FAILED",
                       {"Copies of unsaved documents for recovery after a crash cannot be written: %1",
                        "Не удаётся записать копии несохранённых документов для восстановления после сбоя: %1"}});
}

} // namespace korvel
