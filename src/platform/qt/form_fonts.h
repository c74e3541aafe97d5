#pragma once
// The font the windows were drawn with: Tahoma at 8 points, 11 pixels high.
// Debian packages a metric-compatible Tahoma with Wine (fonts-wine) outside
// the fonts' search path: it is registered with the toolkit at start so that
// the windows' designed sizes hold. (Wine's MS Sans Serif, the exporter's
// older face, is a bitmap font without an 11-pixel size: Tahoma stands in.)
// Without it the toolkit picks its nearest face and the windows size their
// controls for that one.
#include <QFont>
#include <string_view>

namespace platform {

inline constexpr int kDesignFontPixels = 11;  // 8 points at 96 dots per inch

// Registers the Wine faces whose families the font database lacks. Safe to
// call more than once.
void RegisterWindowFonts();

// `family` at the designed pixel height (smaller: `pixels`).
QFont DesignFont(std::string_view family, int pixels = kDesignFontPixels);

}  // namespace platform
