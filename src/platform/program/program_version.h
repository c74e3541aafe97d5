#pragma once
// The version of the running program: on Windows the version resource of its
// own file, on Linux the version the build compiled in (the same project
// version that Windows builds put into the resource).
#include <optional>
#include <string>

namespace platform {

struct FileVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned release = 0;
    unsigned build = 0;
};

// nullopt when the program file has no version resource (a Windows test program).
std::optional<FileVersion> ProgramFileVersion();

// "Versione: 2.3.8": the first three numbers; "" without a version.
std::string VersionLabel(const std::optional<FileVersion>& version);
// "2.3.8.0": all four.
std::string VersionText(const FileVersion& version);

}  // namespace platform
