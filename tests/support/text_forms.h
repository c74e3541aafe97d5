#pragma once
// A settings text in the forms editors save it: plain, UTF-8 with a
// byte-order mark, UTF-16 LE ("Unicode") and BE with theirs; each with CR LF
// and with LF line ends.
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/encoding.h"

namespace test_support {

// UTF-8 text as UTF-16 bytes, big-endian when `bigEndian`, without a mark.
std::string Utf16Bytes(std::string_view utf8, bool bigEndian);

struct TextForm {
    std::string name;  // "UTF-16 LE, LF"
    std::string bytes;
};
// `text` (UTF-8, lines ending in CR LF) in every form; the plain ones encoded
// as `plain` says.
std::vector<TextForm> TextForms(std::string_view text, platform::TextEncoding plain);

}  // namespace test_support
