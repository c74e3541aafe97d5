/*
 * Builds the same text in eight byte forms: four encodings, each with both line ends. Utf16Bytes
 * decodes UTF-8 by hand and expects whole, valid sequences.
 */
#include "support/text_forms.h"

namespace test_support {

std::string Utf16Bytes(std::string_view utf8, bool bigEndian) {
    std::string out;
    auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte: for C3 A9, C3 & 1F gives 3, and 3 << 6
        // | 29 gives U+00E9.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (cp >= 0x10000) {
            // Above U+FFFF a surrogate pair is needed: U+1F600 leaves F600, giving D83D and DE00.
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::vector<TextForm> TextForms(std::string_view text, platform::TextEncoding plain) {
    std::string lf;
    // Drops a CR only when an LF follows, so a lone CR stays.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    std::vector<TextForm> forms;
    for (const auto& [ends, lines] : {std::pair<const char*, std::string>{"CR LF", std::string(text)}, {"LF", lf}}) {
        const std::string name = std::string(", ") + ends;
        forms.push_back({(plain == platform::TextEncoding::Utf8 ? "UTF-8" : "Windows-1252") + name,
                         plain == platform::TextEncoding::Utf8 ? lines : platform::Utf8ToCp1252(lines)});
        // The mark is added as raw bytes, since Utf16Bytes writes none.
        forms.push_back({"UTF-8 BOM" + name, "\xEF\xBB\xBF" + lines});
        forms.push_back({"UTF-16 LE BOM" + name, "\xFF\xFE" + Utf16Bytes(lines, false)});
        forms.push_back({"UTF-16 BE BOM" + name, "\xFE\xFF" + Utf16Bytes(lines, true)});
    }
    return forms;
}

}  // namespace test_support
