#pragma once
// Texts the message boxes of every window toolkit show alike.
#include <string>

namespace platform {

// The text the standard error box shows: a final full stop is added unless
// the text already ends with one or another punctuation mark, as the
// platform's exception box did.
std::string ErrorBoxText(const std::string& text);

}  // namespace platform
