#include <stdlib.h>

#include "temp_dir_native.h"

namespace test_support {

// GetTempPathW reads TMP, then TEMP.
const char kTempFolderVariable[] = "TMP";

// The C runtime's copy is what getenv reads and what CreateProcess passes on
// (_putenv_s updates both); an empty value is how it removes a variable.
void SetEnvironmentValue(const std::string& name, const char* value) {
    _putenv_s(name.c_str(), value != nullptr ? value : "");
}

}  // namespace test_support
