/*
 * Converts between UTF-8 and UTF-16 with the Windows API, calling it twice each way: once with no
 * buffer to learn the length, then again to fill a string of that size. Invalid input is caught by
 * the first call and ends in an AppError that shows the text.
 */
#include "platform/text/wide_text.h"

#include <windows.h>

#include <climits>

#include "platform/errors.h"
#include "platform/text/encoding.h"

namespace platform {

std::wstring Utf8ToWide(std::string_view utf8) {
    // The API fails on a length of zero, which would be reported below as invalid text.
    if (utf8.empty()) return {};
    // The API takes its lengths as int, so the cast needs this check first.
    if (utf8.size() > INT_MAX) throw AppError("Testo troppo lungo per il sistema");
    const int length = static_cast<int>(utf8.size());
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    // The text in the message is read as Windows-1252, so that it says what the bytes were.
    if (needed <= 0) throw AppError("Testo non valido in UTF-8: " + EchoedValue(DecodeUtf8OrCp1252(utf8)));
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    if (wide.size() > INT_MAX) throw AppError("Testo troppo lungo per il sistema");
    const int length = static_cast<int>(wide.size());
    const int needed =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, nullptr, 0, nullptr, nullptr);
    // The strict flag makes an unpaired surrogate fail the call with 0.
    if (needed <= 0) {
        // Named with the broken character replaced, which is all UTF-8 can show of it.
        const int lossy = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
        std::string shown(static_cast<size_t>(lossy > 0 ? lossy : 0), '\0');
        if (lossy > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, shown.data(), lossy, nullptr, nullptr);
        throw AppError("Testo del sistema non valido in UTF-16: " + EchoedValue(shown));
    }
    std::string utf8(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

}  // namespace platform
