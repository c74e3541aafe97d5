/*
 * Reads window texts as UTF-8 and converts line ends between "\n" and "\r\n", leaving a lone "\r"
 * as it is.
 */
#include "platform/win32/native_text.h"

#include "platform/text/wide_text.h"

namespace platform::win32 {

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "\n" already preceded by "\r" gets no second one: "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string WithoutCr(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // Cut to the count actually copied, since the reported length may be larger and includes no
    // terminating null.
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return WideToUtf8(text);
}

}  // namespace platform::win32
