#pragma once
#include <string>

namespace test_support {

// Sets the variable for this process, or removes it when `value` is nullptr.
void SetEnvironmentValue(const std::string& name, const char* value);

}  // namespace test_support
