#include "StandardDialogTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace korvel {

TStandardDialogTexts::TStandardDialogTexts() : translator_(std::make_unique<QTranslator>()) {}

TStandardDialogTexts::~TStandardDialogTexts() {
    if (installed_) QCoreApplication::removeTranslator(translator_.get());
}

void TStandardDialogTexts::Follow(std::string_view language) {
    const bool wanted = language == "Russian";
    if (wanted == installed_) return;
    if (!wanted) {
        QCoreApplication::removeTranslator(translator_.get());
        installed_ = false;
        return;
    }
    if (translator_->isEmpty() &&
        !translator_->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return;
    }
    installed_ = QCoreApplication::installTranslator(translator_.get());
}

} // namespace korvel
