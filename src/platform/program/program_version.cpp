#include "platform/program/program_version.h"

namespace platform {

std::string VersionLabel(const std::optional<FileVersion>& version) {
    if (!version) return "";
    return "Versione: " + std::to_string(version->major) + "." + std::to_string(version->minor) + "." +
           std::to_string(version->release);
}

std::string VersionText(const FileVersion& version) {
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.release) + "." + std::to_string(version.build);
}

}  // namespace platform
