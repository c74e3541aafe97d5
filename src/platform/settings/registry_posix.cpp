#include "platform/settings/registry.h"

#include <cstdlib>

#include "platform/settings/inifile.h"
#include "platform/text/encoding.h"

namespace platform {
namespace {

// "HKEY_LOCAL_MACHINE\SOFTWARE\KormaVale\" and "hkey_local_machine\software\kormavale"
// name the same section; the file's section names ignore case.
std::string KeyName(std::string_view root, std::string_view keyPath) {
    std::string name = Trim(root);
    const std::string path = TrimmedRegistryKeyPath(keyPath);
    if (!path.empty()) name += "\\" + path;
    return name;
}

}  // namespace

std::string RegistryStandInPath() {
    const char* path = std::getenv("KORMAVALE_REGISTRY");
    return path != nullptr && *path != '\0' ? path : "/etc/kormavale/registry.ini";
}

std::optional<std::string> ReadRegistryString(std::string_view root, std::string_view keyPath,
                                              std::string_view valueName) {
    // The stand-in is a configuration file of this platform: UTF-8, like the
    // folder names it holds. A file that cannot be opened is a missing key, as
    // a registry without access rights reads to the programs; one that opens
    // but is not text (IniTextError) says so: read as no keys, it would put
    // the installation folder at "/" without a word.
    std::optional<IniFile> file;
    try {
        file.emplace(RegistryStandInPath(), IniEncoding::Utf8);
    } catch (const FileError&) {
        return std::nullopt;
    }
    std::string section = KeyName(root, keyPath);
    if (!file->ValueExists(section, valueName)) {
        // The section name may itself carry a trailing backslash.
        section += "\\";
        if (!file->ValueExists(section, valueName)) return std::nullopt;
    }
    return file->ReadString(section, valueName, "");
}

}  // namespace platform
