#pragma once
// Paths: the Windows names of the host become platform names.
#include <string>
#include <string_view>

namespace platform {

// '/' on Linux, '\\' on Windows.
extern const char kPathSeparator;

// "usr\zel\inviaFlusso.cds" -> "usr/zel/inviaFlusso.cds"; used for the
// relative names the programs themselves compose. Arguments and field values
// are used as given.
std::string MapRelativeName(std::string_view windowsName);

// Appends the platform separator unless the text is empty or already ends with one.
std::string AddTrailingSeparator(std::string_view path);
// Bare file name: what follows the last "/" or "\".
std::string ExtractFileName(std::string_view path);
// Folder part including the final separator ("" when none).
std::string ExtractFilePath(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view newExt);

// Folder of the running executable, with a final separator.
std::string ProgramDir();
// Path of the running executable.
std::string ProgramPath();
std::string CurrentDir();
void SetCurrentDir(const std::string& dir);  // throws FileError
// The system's temporary folder (TMPDIR or /tmp; TMP or TEMP on Windows), with a final separator.
std::string TempDir();

}  // namespace platform
