#include "platform/program/password_line.h"

namespace platform {

std::string ReadPasswordLine(std::istream& input) {
    std::string password;
    std::getline(input, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return password;
}

}  // namespace platform
