/*
 * Rebuilds the arguments from the process's wide command line, each converted to UTF-8; argc and
 * argv serve only when the split fails.
 */
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/text/wide_text.h"

namespace platform {

std::vector<std::string> Utf8ArgumentsOf(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i) values.push_back(WideToUtf8(wide[i]));
    // One block holds the array and its strings, so one LocalFree releases both.
    LocalFree(wide);
    return values;
}

}  // namespace platform
