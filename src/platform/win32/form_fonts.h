#pragma once
// The fonts of one form at one DPI: the form's family at each character
// height its controls ask for, made when first asked and dropped together
// when the DPI changes or the form goes.
#include <windows.h>

#include <map>
#include <string>

namespace platform::win32 {

class FormFonts {
public:
    FormFonts() = default;
    ~FormFonts() { Clear(); }
    FormFonts(const FormFonts&) = delete;
    FormFonts& operator=(const FormFonts&) = delete;

    // Drops the fonts made so far; the next ones are made at `scale` (DPI / 96).
    void Reset(const std::wstring& family, double scale);
    // The font whose characters are `pixels` designed pixels high.
    HFONT At(int pixels);
    // The height of a line of text in that font, in device pixels.
    int LineHeight(int pixels);

private:
    void Clear();

    std::wstring family_;
    double scale_ = 1.0;
    std::map<int, HFONT> fonts_;
};

}  // namespace platform::win32
