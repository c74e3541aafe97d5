/*
 * Composes temporary-file names and lists folders in sorted order, so tests can compare names
 * exactly.
 */
#include "support/file_faults.h"

#include <algorithm>

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace test_support {

std::string TempNameFor(const std::string& target, long pid, const std::string& random) {
    // No separator is added, so the folder part must keep its own: /d/a.txt.
    return platform::ExtractFilePath(target) + "." + platform::ExtractFileName(target) + ".kvtmp-" +
           std::to_string(pid) + "-" + random;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names = platform::FileNamesIn(folder);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test_support
