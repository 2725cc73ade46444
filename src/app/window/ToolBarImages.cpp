#include "ToolBarImages.h"

#include <array>

namespace korvel {

namespace {

struct TToolBarImage {
    const char* ThemeName;
    const char* File;
};

// Indexed as the toolbar's image list.
constexpr std::array<TToolBarImage, ToolBarImageCount> Images{{
    {"document-new", "new"},
    {"document-open", "open"},
    {"document-save", "save"},
    {"document-save-as", "save-as"},
    {"document-close", "close"},
    {"window-close", "close-all"},
    {"edit-cut", "cut"},
    {"edit-copy", "copy"},
    {"edit-paste", "paste"},
    {"edit-undo", "undo"},
    {"edit-redo", "redo"},
    {"edit-find", "find"},
    {"edit-find-replace", "replace"},
    {"go-jump", "go-to-line"},
    {"insert-text", "templates"},
}};

} // namespace

const char* ToolBarImageThemeName(int index) { return Images.at(static_cast<size_t>(index)).ThemeName; }

QString ToolBarImageResource(int index) {
    return QStringLiteral(":/korvel/icons/%1.svg").arg(QLatin1String(Images.at(static_cast<size_t>(index)).File));
}

QIcon ToolBarImage(int index) {
    return QIcon::fromTheme(QLatin1String(ToolBarImageThemeName(index)), QIcon(ToolBarImageResource(index)));
}

QIcon ProgramIcon() {
    return QIcon::fromTheme(QLatin1String(ProgramIconName), QIcon(QStringLiteral(":/korvel/icons/korvel.svg")));
}

} // namespace korvel
