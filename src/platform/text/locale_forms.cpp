#include "platform/text/locale_forms.h"

#include <vector>

namespace platform {

// Converts a strftime pattern ("%d/%m/%Y", "%H:%M:%S") into the settings'
// form ("dd/mm/yyyy", "hh:nn:ss"): the separator found between the fields is
// returned apart and written as `placeholder` ("/" or ":"), as the platform's
// patterns do. False for conversions without an equivalent (e.g. "%r"), which
// keep the default.
bool ConvertStrftimePattern(std::string_view pattern, char placeholder, std::string& out, char& separator) {
    std::string result;
    char found = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%') {
            if (static_cast<unsigned char>(c) >= 0x80 || std::string_view("adehmnstyz'\"").find(c) != std::string_view::npos)
                return false;
            if (c == ' ' || (found != 0 && c != found)) return false;
            found = c;
            result += placeholder;
            continue;
        }
        if (++i >= pattern.size()) return false;
        char conversion = pattern[i];
        if (conversion == 'E' || conversion == 'O') {  // alternative-digit modifiers
            if (++i >= pattern.size()) return false;
            conversion = pattern[i];
        }
        switch (conversion) {
            case 'd': result += "dd"; break;
            case 'e': result += "d"; break;
            case 'm': result += "mm"; break;
            case 'Y': result += "yyyy"; break;
            case 'y': result += "yy"; break;
            case 'H': result += "hh"; break;
            case 'k': result += "h"; break;
            case 'M': result += "nn"; break;
            case 'S': result += "ss"; break;
            default: return false;
        }
    }
    if (result.empty() || found == 0) return false;
    out = result;
    separator = found;
    return true;
}

namespace {

// A field letter repeated `count` times, or (letter 0) literal text.
struct PictureToken {
    char letter = 0;
    size_t count = 0;
    std::string text;
};

bool IsPictureLetter(char c) { return std::string_view("dMyghHmst").find(c) != std::string_view::npos; }

void AddText(std::vector<PictureToken>& tokens, std::string_view text) {
    if (tokens.empty() || tokens.back().letter != 0) tokens.push_back({});
    tokens.back().text += text;
}

// Quoted text ('de', '' for an apostrophe inside) and any character that is
// not a field letter are text.
bool Tokenize(std::string_view picture, std::vector<PictureToken>& tokens) {
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            std::string text;
            for (++i;; ++i) {
                if (i >= picture.size()) return false;
                if (picture[i] != '\'') {
                    text += picture[i];
                } else if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                    text += '\'';
                    ++i;
                } else {
                    break;
                }
            }
            ++i;
            AddText(tokens, text);
        } else if (IsPictureLetter(c)) {
            size_t count = 1;
            while (i + count < picture.size() && picture[i + count] == c) ++count;
            tokens.push_back({c, count, {}});
            i += count;
        } else {
            AddText(tokens, picture.substr(i, 1));
            ++i;
        }
    }
    return true;
}

bool IsNumericField(const PictureToken& token, PictureKind kind) {
    if (token.letter == 0) return false;
    if (kind == PictureKind::Time) return std::string_view("hHms").find(token.letter) != std::string_view::npos;
    return kind == PictureKind::ShortDate;
}

// The field in the settings' form; "" when the kind of picture cannot hold it.
std::string SettingsField(const PictureToken& token, PictureKind kind) {
    const size_t n = token.count;
    if (kind == PictureKind::Time) {
        if (n > 2) return "";
        switch (token.letter) {
            case 'h':
            case 'H': return std::string(n, 'h');  // 12 or 24 hours follows from the marker
            case 'm': return std::string(n, 'n');
            case 's': return std::string(n, 's');
            case 't': return n == 1 ? "A/P" : "ampm";
            default: return "";
        }
    }
    const size_t upTo = kind == PictureKind::LongDate ? 4 : 2;  // names only in a long date
    switch (token.letter) {
        case 'd': return n <= upTo ? std::string(n, 'd') : "";
        case 'M': return n <= upTo ? std::string(n, 'm') : "";
        case 'y': return n <= 2 ? "yy" : n <= 5 ? "yyyy" : "";
        default: return "";
    }
}

// One plain character that cannot be read as a field or as quoted text.
bool IsSeparator(std::string_view text) {
    if (text.size() != 1) return false;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    return c > ' ' && c < 0x80 && std::string_view("'\"").find(static_cast<char>(c)) == std::string_view::npos &&
           !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
}

// Text kept as it is; quoted when the settings would read a letter of it as a
// field, or "/" and ":" as separators.
bool AppendText(std::string& out, const std::string& text) {
    bool plain = true;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == ':' || c == '"' || c == '\'')
            plain = false;
    }
    if (plain) {
        out += text;
        return true;
    }
    const char quote = text.find('"') == std::string::npos ? '"' : '\'';
    if (text.find(quote) != std::string::npos) return false;
    out += quote + text + quote;
    return true;
}

}  // namespace

bool ConvertWindowsPicture(std::string_view picture, PictureKind kind, std::string& out, char& separator) {
    std::vector<PictureToken> tokens;
    if (!Tokenize(picture, tokens)) return false;
    std::string result;
    char found = 0;
    bool hour = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const PictureToken& token = tokens[k];
        if (token.letter != 0) {
            const std::string field = SettingsField(token, kind);
            if (field.empty()) return false;
            // The settings make an hour 12-hour by a marker after it, never before.
            if (token.letter == 't' && !hour) return false;
            hour = hour || token.letter == 'h' || token.letter == 'H';
            result += field;
            continue;
        }
        const bool betweenNumbers = k > 0 && k + 1 < tokens.size() && IsNumericField(tokens[k - 1], kind) &&
                                    IsNumericField(tokens[k + 1], kind);
        if (betweenNumbers) {
            if (!IsSeparator(token.text) || (found != 0 && token.text[0] != found)) return false;
            found = token.text[0];
            result += kind == PictureKind::ShortDate ? '/' : ':';
        } else if (kind == PictureKind::ShortDate || !AppendText(result, token.text)) {
            return false;
        }
    }
    if (result.empty() || (kind != PictureKind::LongDate && found == 0)) return false;
    out = result;
    if (kind != PictureKind::LongDate) separator = found;
    return true;
}

void TakeNumberSeparators(std::string_view decimal, std::string_view thousand, FormatSettings& settings) {
    auto take = [](std::string_view text, char& target) {
        if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) target = text[0];
    };
    take(decimal, settings.decimalSeparator);
    take(thousand, settings.thousandSeparator);
    if (settings.thousandSeparator == settings.decimalSeparator)
        settings.thousandSeparator = settings.decimalSeparator == '.' ? ',' : '.';
}

}  // namespace platform
