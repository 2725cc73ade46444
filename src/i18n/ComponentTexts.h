// Reading and writing a component's text properties by their catalogue names: "Caption" and
// "Hint" map onto the matching Qt property of each kind of object, "Panels[i].Text" onto the
// component's SetPanelText/PanelText methods, and any other name onto the Qt property of that name.
#pragma once

#include <QString>

#include <optional>
#include <string_view>

class QObject;

namespace korvel {

// False when the component has no such text property.
bool WriteComponentText(QObject& component, std::string_view property, const QString& text);

std::optional<QString> ReadComponentText(const QObject& component, std::string_view property);

} // namespace korvel
