/*
 * Sets, overwrites or removes environment variables of this process through the POSIX setenv and
 * unsetenv.
 */
#include <stdlib.h>

#include "temp_dir_native.h"

namespace test_support {

const char kTempFolderVariable[] = "TMPDIR";

void SetEnvironmentValue(const std::string& name, const char* value) {
    if (value != nullptr) setenv(name.c_str(), value, 1);
    else unsetenv(name.c_str());
}

}  // namespace test_support
