#include "support/system_traits.h"

#include <sys/stat.h>

namespace test_support {

std::optional<unsigned> PermissionBits(const std::string& path) {
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) return ~0u;  // no file: bits no file has
    return static_cast<unsigned>(info.st_mode & 07777);
}

bool UnderWine() { return false; }

}  // namespace test_support
