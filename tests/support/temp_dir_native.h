#pragma once
#include <string>

namespace test_support {

// Sets the variable for this process, or removes it when `value` is nullptr.
void SetEnvironmentValue(const std::string& name, const char* value);

// The variable that names the system's temporary folder, read first.
extern const char kTempFolderVariable[];

}  // namespace test_support
