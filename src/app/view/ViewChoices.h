// What Korvel remembers of how the user likes to see the editor, in the user's config folder
// beside the other choices (UserChoices.h): the theme ("theme"), the editor's font ("editor-font")
// and how far it is zoomed ("editor-zoom"); and the arithmetic of zooming. A file that is missing
// or says something else counts as no choice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// The colours of the window and the editor: the desktop's own (the default), or one of the two
// schemes Korvel brings (ColourSchemes.h).
enum class TTheme { Desktop, Light, Dark };

// "desktop", "light", "dark", as the choice is kept.
std::string_view ThemeName(TTheme theme);
std::optional<TTheme> ThemeByName(std::string_view name);

std::string ThemeStorePath();
TTheme ReadTheme(const std::string& storePath);
// Throws FileCreateError when the choice cannot be written.
void SaveTheme(const std::string& storePath, TTheme theme);

// The editor's font as the toolkit describes one; empty for the system's fixed-width font.
std::string EditorFontStorePath();
std::string ReadEditorFont(const std::string& storePath);
void SaveEditorFont(const std::string& storePath, const std::string& description);

// The zoom is the number of points added to the font's size (negative for smaller), so that a
// newly chosen font keeps the zoom it is seen at. Shown sizes stay within these limits.
inline constexpr int SmallestZoomedSize = 4;
inline constexpr int LargestZoomedSize = 96;
// The size a font of `pointSize` points shows in at `zoom`.
int ZoomedPointSize(int pointSize, int zoom);
// The zoom after `steps` steps of a point from `zoom` (positive: larger), held where the shown size
// reaches a limit, so that zooming back takes as many steps as the user sees sizes change.
int ZoomAfterSteps(int pointSize, int zoom, int steps);

std::string EditorZoomStorePath();
int ReadEditorZoom(const std::string& storePath);
void SaveEditorZoom(const std::string& storePath, int zoom);

} // namespace korvel
