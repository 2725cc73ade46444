#include "ComponentTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QVariant>

#include <charconv>

namespace korvel {

namespace {

constexpr QLatin1StringView SeparatorCaption("-");

// "Panels[3].Text" gives 3.
std::optional<int> PanelIndex(std::string_view property) {
    constexpr std::string_view prefix = "Panels[";
    constexpr std::string_view suffix = "].Text";
    if (property.size() <= prefix.size() + suffix.size() || !property.starts_with(prefix) ||
        !property.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string_view digits = property.substr(prefix.size(), property.size() - prefix.size() - suffix.size());
    int index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size() || index < 0) return std::nullopt;
    return index;
}

// The Qt property that carries a catalogue property of this component, if it has one.
const char* QtPropertyName(const QObject& component, std::string_view property) {
    if (property == "Caption") {
        if (qobject_cast<const QMenu*>(&component)) return "title";
        if (qobject_cast<const QAction*>(&component) || qobject_cast<const QAbstractButton*>(&component) ||
            qobject_cast<const QLabel*>(&component)) {
            return "text";
        }
        if (component.isWidgetType()) return "windowTitle";
        return nullptr;
    }
    if (property == "Hint") {
        // An action's tool tip falls back to its text when empty; its status tip reads as written.
        if (qobject_cast<const QAction*>(&component)) return "statusTip";
        if (component.isWidgetType()) return "toolTip";
        return nullptr;
    }
    return nullptr;
}

} // namespace

bool WriteComponentText(QObject& component, std::string_view property, const QString& text) {
    if (const std::optional<int> panel = PanelIndex(property)) {
        return QMetaObject::invokeMethod(&component, "SetPanelText", Q_ARG(int, *panel), Q_ARG(QString, text));
    }
    if (property == "Caption") {
        // A menu item captioned "-" is a separator line, which shows no text.
        if (auto* action = qobject_cast<QAction*>(&component); action && text == SeparatorCaption) {
            action->setSeparator(true);
            action->setText(QString());
            return true;
        }
    }
    if (property == "Hint") {
        if (auto* menu = qobject_cast<QMenu*>(&component)) {
            menu->menuAction()->setStatusTip(text);
            menu->menuAction()->setToolTip(text);
            return true;
        }
        if (auto* action = qobject_cast<QAction*>(&component)) {
            action->setStatusTip(text);
            action->setToolTip(text);
            return true;
        }
    }
    if (const char* name = QtPropertyName(component, property)) return component.setProperty(name, text);
    const QByteArray name(property.data(), static_cast<qsizetype>(property.size()));
    const int index = component.metaObject()->indexOfProperty(name.constData());
    return index >= 0 && component.metaObject()->property(index).write(&component, text);
}

std::optional<QString> ReadComponentText(const QObject& component, std::string_view property) {
    if (const std::optional<int> panel = PanelIndex(property)) {
        QString text;
        if (!QMetaObject::invokeMethod(const_cast<QObject*>(&component), "PanelText", Q_RETURN_ARG(QString, text),
                                       Q_ARG(int, *panel))) {
            return std::nullopt;
        }
        return text;
    }
    if (property == "Hint") {
        if (const auto* menu = qobject_cast<const QMenu*>(&component)) return menu->menuAction()->statusTip();
    }
    if (property == "Caption") {
        if (const auto* action = qobject_cast<const QAction*>(&component);
            action && action->isSeparator() && action->text().isEmpty()) {
            return QString(SeparatorCaption);
        }
    }
    QByteArray name;
    if (const char* qtName = QtPropertyName(component, property)) {
        name = qtName;
    } else {
        name = QByteArray(property.data(), static_cast<qsizetype>(property.size()));
    }
    const int index = component.metaObject()->indexOfProperty(name.constData());
    if (index < 0) return std::nullopt;
    return component.metaObject()->property(index).read(&component).toString();
}

} // namespace korvel
