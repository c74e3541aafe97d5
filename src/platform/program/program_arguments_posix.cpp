/*
 * Copies argv unchanged into strings, the program's name included at index 0.
 */
#include <string>
#include <vector>

namespace platform {

std::vector<std::string> Utf8ArgumentsOf(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace platform
