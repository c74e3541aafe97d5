/*
 * Strips outer blanks, then outer backslashes, from a registry key path; one of backslashes alone
 * comes out empty.
 */
#include "platform/settings/registry.h"

#include "platform/text/encoding.h"

namespace platform {

std::string TrimmedRegistryKeyPath(std::string_view keyPath) {
    std::string path = Trim(keyPath);
    const size_t first = path.find_first_not_of('\\');
    if (first == std::string::npos) return "";
    return path.substr(first, path.find_last_not_of('\\') - first + 1);
}

}  // namespace platform
