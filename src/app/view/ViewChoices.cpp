#include "ViewChoices.h"

#include "BlankText.h"
#include "IntegerParsing.h"
#include "LineSplitting.h"
#include "UserChoices.h"
#include "UserFolders.h"

#include <algorithm>
#include <vector>

namespace korvel {

namespace {

// The first line of a choice file, blanks around it trimmed; empty without one.
std::string FirstLine(const std::string& storePath) {
    const std::vector<std::string> lines = StringListFromText(ReadChoiceFile(storePath));
    return lines.empty() ? std::string() : std::string(TrimBlanks(lines.front()));
}

constexpr std::pair<TTheme, std::string_view> ThemeNames[] = {
    {TTheme::Desktop, "desktop"}, {TTheme::Light, "light"}, {TTheme::Dark, "dark"}};

} // namespace

std::string_view ThemeName(TTheme theme) {
    for (const auto& [known, name] : ThemeNames) {
        if (known == theme) return name;
    }
    return "desktop";
}

std::optional<TTheme> ThemeByName(std::string_view name) {
    for (const auto& [theme, known] : ThemeNames) {
        if (known == name) return theme;
    }
    return std::nullopt;
}

std::string ThemeStorePath() { return UserConfigFolder() + "/theme"; }

TTheme ReadTheme(const std::string& storePath) { return ThemeByName(FirstLine(storePath)).value_or(TTheme::Desktop); }

void SaveTheme(const std::string& storePath, TTheme theme) {
    WriteChoiceFile(storePath, std::string(ThemeName(theme)) + '\n');
}

std::string EditorFontStorePath() { return UserConfigFolder() + "/editor-font"; }

std::string ReadEditorFont(const std::string& storePath) { return FirstLine(storePath); }

void SaveEditorFont(const std::string& storePath, const std::string& description) {
    // A description holds no line break; one that did could not be read back as one line.
    if (description.find_first_of("\r\n") != std::string::npos) return;
    WriteChoiceFile(storePath, description + '\n');
}

int ZoomedPointSize(int pointSize, int zoom) {
    return std::clamp(pointSize + zoom, SmallestZoomedSize, std::max(SmallestZoomedSize, LargestZoomedSize));
}

int ZoomAfterSteps(int pointSize, int zoom, int steps) {
    // From a zoom beyond a limit (a font chosen since), the first step goes from the size shown.
    const int shown = ZoomedPointSize(pointSize, zoom);
    return ZoomedPointSize(shown, steps) - pointSize;
}

std::string EditorZoomStorePath() { return UserConfigFolder() + "/editor-zoom"; }

int ReadEditorZoom(const std::string& storePath) {
    const std::optional<int32_t> zoom = ParseInteger32(FirstLine(storePath));
    // A zoom beyond any size that can be shown is no zoom the program wrote.
    if (!zoom || *zoom < -LargestZoomedSize || *zoom > LargestZoomedSize) return 0;
    return *zoom;
}

void SaveEditorZoom(const std::string& storePath, int zoom) {
    WriteChoiceFile(storePath, std::to_string(zoom) + '\n');
}

} // namespace korvel
