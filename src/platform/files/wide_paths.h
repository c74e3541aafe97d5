#pragma once
// Windows only: where a UTF-8 name becomes the UTF-16 name of a file system
// call. Every name the file layer hands the system goes through here, so
// that a name past MAX_PATH reaches the system whole (long_paths.h).
#include <string>
#include <string_view>

namespace platform {

std::wstring WidePath(std::string_view utf8);

}  // namespace platform
