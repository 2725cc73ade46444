#include "Translator.h"

#include "ComponentTexts.h"

#include <QWidget>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvel {

namespace {

// The translators alive, in creation order. Everything runs on the interface thread.
std::vector<TTranslator*>& LiveTranslators() {
    static std::vector<TTranslator*> translators;
    return translators;
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TTranslator::TTranslator(QWidget& window, TCatalogue catalogue, bool translateApplication)
    : QObject(&window),
      window_(window),
      catalogue_(std::move(catalogue)),
      language_(catalogue_.DesignLanguage()),
      translateApplication_(translateApplication) {
    setObjectName(QStringLiteral("Translator"));
    for (const TTranslator* other : LiveTranslators()) {
        if (!other->translateApplication_) continue;
        if (const std::optional<size_t> adopted = catalogue_.FindLanguage(other->Language())) language_ = *adopted;
        break;
    }
    LiveTranslators().push_back(this);
    ApplyTexts();
}

TTranslator::~TTranslator() {
    auto& translators = LiveTranslators();
    translators.erase(std::remove(translators.begin(), translators.end(), this), translators.end());
}

const std::string& TTranslator::Language() const { return catalogue_.Languages()[language_]; }

void TTranslator::SetLanguage(std::string_view language) {
    const size_t requested = catalogue_.RequireLanguage(language);
    const QString oldLanguage = FromUtf8(Language());
    const bool changed = ApplyLanguage(requested);
    if (translateApplication_) {
        // Those alive now, each checked again before its turn: a handler of AfterTranslated may
        // close a window.
        const std::vector<TTranslator*> translators = LiveTranslators();
        for (TTranslator* other : translators) {
            if (other == this || std::find(LiveTranslators().begin(), LiveTranslators().end(), other) ==
                                     LiveTranslators().end()) {
                continue;
            }
            const std::optional<size_t> otherLanguage = other->catalogue_.FindLanguage(language);
            if (!otherLanguage) continue;
            const QString otherOld = FromUtf8(other->Language());
            if (other->ApplyLanguage(*otherLanguage)) {
                emit other->AfterTranslated(other, otherOld, FromUtf8(other->Language()));
            }
        }
    }
    if (changed) emit AfterTranslated(this, oldLanguage, FromUtf8(Language()));
}

QString TTranslator::LookupString(std::string_view key) const {
    return FromUtf8(catalogue_.LookupString(key, language_));
}

bool TTranslator::ApplyLanguage(size_t language) {
    if (language == language_) return false;
    language_ = language;
    ApplyTexts();
    return true;
}

void TTranslator::ApplyTexts() {
    const std::unordered_map<QString, QObject*> components = Components();
    for (const TCatalogueEntry& entry : catalogue_.Entries()) {
        const auto found = components.find(FromUtf8(entry.Component));
        if (found != components.end()) {
            WriteComponentText(*found->second, entry.Property, FromUtf8(catalogue_.Text(entry, language_)));
        }
    }
}

QObject* TTranslator::FindComponent(std::string_view name) const {
    const std::unordered_map<QString, QObject*> components = Components();
    const auto found = components.find(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return found == components.end() ? nullptr : found->second;
}

std::unordered_map<QString, QObject*> TTranslator::Components() const {
    std::unordered_map<QString, QObject*> components;
    components.emplace(window_.objectName(), &window_);
    // Breadth first with an explicit queue. A window with a translator of its own (a dialog this
    // window parents) is left to that translator; menus are windows too, but without one.
    std::vector<QObject*> pending(window_.children().begin(), window_.children().end());
    for (size_t next = 0; next < pending.size(); ++next) {
        QObject* object = pending[next];
        if (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow() &&
            object->findChild<TTranslator*>(QString(), Qt::FindDirectChildrenOnly)) {
            continue;
        }
        if (!object->objectName().isEmpty()) components.emplace(object->objectName(), object);
        pending.insert(pending.end(), object->children().begin(), object->children().end());
    }
    return components;
}

} // namespace korvel
