// Platform dialogs for tests: every answer comes from a script set up beforehand (a cancel when
// the script has run out), and every request is recorded, so no modal loop ever runs.
#pragma once

#include "PlatformDialogs.h"

#include <QPrinter>
#include <QStringList>

#include <deque>
#include <vector>

namespace korvel {

class TScriptedDialogs final : public IPlatformDialogs {
public:
    std::optional<QString> ChooseFileToOpen(QWidget*, const TFileDialogRequest& request) override {
        OpenRequests.push_back(request);
        return Next(OpenAnswers);
    }
    std::optional<QString> ChooseFileToSave(QWidget*, const TFileDialogRequest& request) override {
        SaveRequests.push_back(request);
        return Next(SaveAnswers);
    }
    TQuestionAnswer AskYesNoCancel(QWidget*, const QString& text) override {
        Questions.push_back(text);
        if (QuestionAnswers.empty()) return TQuestionAnswer::Cancel;
        const TQuestionAnswer answer = QuestionAnswers.front();
        QuestionAnswers.pop_front();
        return answer;
    }
    void ShowError(QWidget*, const QString& message) override { Errors.push_back(message); }
    int AskChoice(QWidget*, const TChoiceRequest& request) override {
        ChoiceRequests.push_back(request);
        if (ChoiceAnswers.empty()) return request.Escape;
        const int answer = ChoiceAnswers.front();
        ChoiceAnswers.pop_front();
        return answer;
    }
    void ShowMessage(QWidget*, const QString& text) override { Messages.push_back(text); }
    std::optional<QFont> ChooseFont(QWidget*, const TFontRequest& request) override {
        FontRequests.push_back(request);
        if (FontAnswers.empty()) return std::nullopt;
        const std::optional<QFont> answer = FontAnswers.front();
        FontAnswers.pop_front();
        return answer;
    }
    // An answer prints to a PDF file, all of it or the selection, as if chosen in the dialog.
    bool SetUpPrinter(QWidget*, QPrinter& printer, bool selectionOffered) override {
        PrintRequests.push_back(selectionOffered);
        if (PrintAnswers.empty()) return false;
        const TPrintAnswer answer = PrintAnswers.front();
        PrintAnswers.pop_front();
        if (answer.PdfFile.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer.PdfFile);
        printer.setPrintRange(answer.Selection ? QPrinter::Selection : QPrinter::AllPages);
        return true;
    }
    void Beep() override { ++Beeps; }

    struct TPrintAnswer {
        QString PdfFile;  // empty: the dialog is cancelled
        bool Selection = false;
    };

    // The script.
    std::deque<std::optional<QString>> OpenAnswers;
    std::deque<std::optional<QString>> SaveAnswers;
    std::deque<TQuestionAnswer> QuestionAnswers;
    std::deque<int> ChoiceAnswers;  // indexes of the buttons; the escape answer when run out
    std::deque<std::optional<QFont>> FontAnswers;  // a cancel when run out
    std::deque<TPrintAnswer> PrintAnswers;         // a cancel when run out

    // What was asked and shown.
    std::vector<TFileDialogRequest> OpenRequests;
    std::vector<TFileDialogRequest> SaveRequests;
    QStringList Questions;
    std::vector<TChoiceRequest> ChoiceRequests;
    QStringList Errors;
    QStringList Messages;
    std::vector<TFontRequest> FontRequests;
    std::vector<bool> PrintRequests;  // whether each offered the selection
    int Beeps = 0;

private:
    static std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
        if (answers.empty() || !answers.front().has_value()) {
            if (!answers.empty()) answers.pop_front();
            return std::nullopt;
        }
        const QString path = *answers.front();
        answers.pop_front();
        return std::optional<QString>(std::in_place, path);
    }
};

} // namespace korvel
