// The localisation component of a window: holds the window's catalogue, applies its texts to the
// components the window owns (found by object name) and switches the other windows' components
// when it translates the whole application.
#pragma once

#include "Catalogue.h"

#include <QObject>
#include <QString>

#include <string>
#include <unordered_map>
#include <string_view>

class QWidget;

namespace korvel {

class TTranslator : public QObject {
    Q_OBJECT

public:
    // Made once the window's components exist. It registers with the translators already alive,
    // takes the language of the first of them that translates the application (or else the
    // catalogue's own), and applies those texts to the window.
    TTranslator(QWidget& window, TCatalogue catalogue, bool translateApplication);
    ~TTranslator() override;

    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

    const std::string& Language() const;
    // Throws TUnknownLanguageError, with every text left as it was, for a name the catalogue lacks.
    // A different language re-applies this window's texts; with TranslateApplication, every other
    // translator alive then follows, in creation order (also when this one's language stayed).
    // AfterTranslated follows an actual change, once the others have followed.
    void SetLanguage(std::string_view language);

    bool TranslateApplication() const { return translateApplication_; }
    void SetTranslateApplication(bool value) { translateApplication_ = value; }

    // The string-table text of `key` in the current language; a missing key gives "[key]".
    QString LookupString(std::string_view key) const;

    const TCatalogue& Catalogue() const { return catalogue_; }
    QWidget& Window() const { return window_; }

    // The component of this window with this name: the window itself or an object it owns,
    // without looking into the windows it parents (they have translators of their own).
    QObject* FindComponent(std::string_view name) const;

signals:
    void AfterTranslated(korvel::TTranslator* sender, const QString& oldLanguage, const QString& newLanguage);

private:
    // Switches this window alone; true when the language changed.
    bool ApplyLanguage(size_t language);
    void ApplyTexts();
    // The components by name; the first of a name wins.
    std::unordered_map<QString, QObject*> Components() const;

    QWidget& window_;
    TCatalogue catalogue_;
    size_t language_;
    bool translateApplication_;
};

} // namespace korvel
