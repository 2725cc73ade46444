// Qt's own texts (standard buttons of message boxes and file dialogs) in the interface language:
// Qt's Russian translations are installed while Russian is chosen, and removed again for English.
#pragma once

#include <QTranslator>

#include <memory>
#include <string_view>

namespace korvel {

class TStandardDialogTexts {
public:
    TStandardDialogTexts();
    ~TStandardDialogTexts();
    TStandardDialogTexts(const TStandardDialogTexts&) = delete;
    TStandardDialogTexts& operator=(const TStandardDialogTexts&) = delete;

    // Installs Qt's translations for "Russian", removes them for any other language. Missing
    // translation files leave Qt's English texts, which is no error.
    void Follow(std::string_view language);

    bool Installed() const { return installed_; }

private:
    std::unique_ptr<QTranslator> translator_;
    bool installed_ = false;
};

} // namespace korvel
