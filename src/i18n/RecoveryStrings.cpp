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

    // A save in place that an earlier run did not finish: %1 is the file, %2 when the save began,
    // %3 what the file holds now (one of SAVING_FILE_*), %4 the copy of its old contents.
    strings.push_back({"SAVING_TITLE", {"Unfinished save", "Незавершённое сохранение"}});
    strings.push_back({"SAVING_QUESTION",
                       {"Korvel stopped while it was writing \"%1\" (a save begun %2).\n\n%3\n\nA copy of the file "
                        "as it was before that save is kept as \"%4\". What should be done with it?",
                        "Korvel прервал работу, когда записывал «%1» (сохранение начато %2).\n\n%3\n\nКопия "
                        "файла в том виде, каким он был до этого сохранения, хранится как «%4». Что с ней сделать?"}});
    strings.push_back({"SAVING_FILE_MIXED",
                       {"The file may hold part of the new text and part of the old.",
                        "В файле может оказаться часть нового текста и часть прежнего."}});
    strings.push_back({"SAVING_FILE_OLD",
                       {"The file still holds its old contents.", "В файле по-прежнему его прежнее содержимое."}});
    strings.push_back({"SAVING_FILE_MISSING", {"The file no longer exists.", "Этого файла больше нет."}});
    strings.push_back({"SAVING_PUT_BACK", {"Put the old contents back", "Вернуть прежнее содержимое"}});
    strings.push_back({"SAVING_DELETE_COPY", {"Keep the file, delete the copy", "Оставить файл, удалить копию"}});
    strings.push_back({"SAVING_KEEP_COPY", {"Keep the file and the copy", "Оставить файл и копию"}});
    // What cannot be offered: %1 the file, %2 the copy (or the record) as it is kept.
    strings.push_back({"SAVING_COPY_MISSING",
                       {"Korvel stopped while it was writing \"%1\", and the copy of its old contents, \"%2\", is "
                        "gone.",
                        "Korvel прервал работу, когда записывал «%1», а копии его прежнего содержимого («%2») "
                        "больше нет."}});
    strings.push_back({"SAVING_COPY_DAMAGED",
                       {"Korvel stopped while it was writing \"%1\", and the copy of its old contents is damaged. "
                        "It is kept as \"%2\".",
                        "Korvel прервал работу, когда записывал «%1», а копия его прежнего содержимого повреждена. "
                        "Она хранится как «%2»."}});
    strings.push_back({"SAVING_UNREADABLE",
                       {"A record of an unfinished save cannot be read. It is kept as \"%1\".",
                        "Запись о незавершённом сохранении не удаётся прочитать. Она хранится как «%1»."}});
}

} // namespace korvel
