/*
 * Builds the version from the build's macros, so here the optional always holds a value.
 */
#include "platform/program/program_version.h"

#include "app_version.h"

namespace platform {

std::optional<FileVersion> ProgramFileVersion() {
    return FileVersion{KV_VERSION_MAJOR, KV_VERSION_MINOR, KV_VERSION_PATCH, KV_VERSION_BUILD};
}

}  // namespace platform
