/*
 * Makes fonts on demand and keeps them by designed height, so equal requests share one handle. The
 * cache owns the handles: Reset deletes them, and controls must then be given new ones from At.
 */
#include "platform/win32/form_fonts.h"

#include "platform/forms/form_layout.h"

namespace platform::win32 {

void FormFonts::Clear() {
    for (auto& [pixels, font] : fonts_) DeleteObject(font);
    fonts_.clear();
}

void FormFonts::Reset(const std::wstring& family, double scale) {
    Clear();
    family_ = family;
    scale_ = scale;
}

HFONT FormFonts::At(int pixels) {
    auto found = fonts_.find(pixels);
    if (found != fonts_.end()) return found->second;
    // A negative height asks for the character height, as the designed
    // sizes give it (11 px: 8 points at 96 DPI).
    HFONT font = CreateFontW(-forms::Scaled(pixels, scale_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             family_.c_str());
    // The stock font can share the map, since DeleteObject on a stock object does no harm.
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace(pixels, font);
    return font;
}

int FormFonts::LineHeight(int pixels) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ was = SelectObject(dc, At(pixels));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The earlier font goes back before the release, so the cached one is not left selected when
    // Clear deletes it.
    SelectObject(dc, was);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

}  // namespace platform::win32
