#include "platform/ui/message_texts.h"

namespace platform {

std::string ErrorBoxText(const std::string& text) {
    if (text.empty()) return text;
    const char last = text.back();
    // Letters, digits and anything above "." get the full stop, as the platform did.
    if (static_cast<unsigned char>(last) > '.') return text + ".";
    return text;
}

}  // namespace platform
