/*
 * Converts Windows path names to and from the "\\?\" form that lifts the usual length limit, by
 * text alone and without asking the system. LongPathForm leaves short names as they are; a long
 * one is made absolute, split into parts, cleared of dots and put together again behind the
 * prefix. WithoutLongPathPrefix is the way back, and LongPathForm also applies it to the current
 * folder so that the helpers see a plain root.
 */
#include "platform/files/long_paths.h"

#include <vector>

namespace platform {
namespace {

constexpr std::wstring_view kPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool StartsWithDrive(std::wstring_view path) {
    return path.size() >= 2 && path[1] == L':' && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

bool IsUnc(std::wstring_view path) { return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]); }

bool IsAbsolute(std::wstring_view path) {
    return IsUnc(path) || (path.size() >= 3 && StartsWithDrive(path) && IsSeparator(path[2]));
}

// The drive ("C:") or the share ("\\server\share") a path starts from.
std::wstring_view RootOf(std::wstring_view path) {
    if (StartsWithDrive(path)) return path.substr(0, 2);
    if (!IsUnc(path)) return {};
    size_t end = 2;
    for (int part = 0; part < 2; ++part) {
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        // Steps over the separator between server and share, so the second round ends after the
        // share: "\\srv\docs\a" gives "\\srv\docs".
        if (part == 0 && end < path.size()) ++end;
    }
    return path.substr(0, end);
}

// What the name means from the current folder: drive-relative ("C:x") and
// root-relative ("\x") names as the system reads them.
std::wstring Absolute(std::wstring_view path, std::wstring_view currentDir) {
    if (IsAbsolute(path)) return std::wstring(path);
    // From "C:\work", "\x" becomes "C:\x".
    if (!path.empty() && IsSeparator(path[0])) return std::wstring(RootOf(currentDir)) + std::wstring(path);
    std::wstring_view base = currentDir;
    if (StartsWithDrive(path)) {
        const std::wstring_view drive = path.substr(0, 2);
        path.remove_prefix(2);
        const std::wstring_view current = RootOf(currentDir);
        // Setting bit 0x20 makes ASCII letters lower case, so "c:" matches "C:". The size check
        // rules out a current folder on a share, whose root is longer.
        const bool sameDrive = current.size() == 2 && (current[0] | 0x20) == (drive[0] | 0x20);
        // The current folder of another drive is not known here, so its root is used: from
        // "C:\work", "D:x" becomes "D:\x" but "C:x" becomes "C:\work\x".
        if (!sameDrive) return std::wstring(drive) + L'\\' + std::wstring(path);
    }
    std::wstring full(base);
    if (!full.empty() && !IsSeparator(full.back())) full += L'\\';
    return full + std::wstring(path);
}

}  // namespace

std::wstring LongPathForm(std::wstring_view path, std::wstring_view currentDir) {
    if (path.substr(0, kPrefix.size()) == kPrefix || path.substr(0, kDevicePrefix.size()) == kDevicePrefix)
        return std::wstring(path);
    const std::wstring current = WithoutLongPathPrefix(currentDir);
    // Measures the name as the system would resolve it, with 1 for the joining separator, so a
    // short relative name in a deep folder is also converted.
    const size_t resolvedLength = IsAbsolute(path) ? path.size() : current.size() + 1 + path.size();
    if (path.empty() || resolvedLength < kLongPathLength) return std::wstring(path);

    std::wstring full = Absolute(path, current);
    // Windows does not tidy a name behind "\\?\": slashes, "." and ".." would be taken literally,
    // so they are resolved here first.
    for (wchar_t& c : full)
        if (c == L'/') c = L'\\';
    const std::wstring_view root = RootOf(full);
    // The parts are views into `full`, which must stay unchanged until `out` is built.
    std::vector<std::wstring_view> parts;
    std::wstring_view rest = std::wstring_view(full).substr(root.size());
    while (!rest.empty()) {
        const size_t end = std::min(rest.find(L'\\'), rest.size());
        const std::wstring_view part = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (part.empty() || part == L".") continue;
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();  // never above the root, as the system reads it
            continue;
        }
        parts.push_back(part);
    }
    // A share loses its two leading backslashes to the longer prefix: "\\srv\docs" becomes
    // "\\?\UNC\srv\docs".
    std::wstring out = IsUnc(root) ? std::wstring(kUncPrefix) + std::wstring(root.substr(2)) : std::wstring(kPrefix) + std::wstring(root);
    for (const std::wstring_view part : parts) (out += L'\\') += part;
    // A bare root needs its backslash, since "C:" alone does not name the root folder; otherwise a
    // trailing separator is kept if the caller gave one.
    if (parts.empty() || IsSeparator(path.back())) out += L'\\';
    return out;
}

std::wstring WithoutLongPathPrefix(std::wstring_view path) {
    if (path.substr(0, kUncPrefix.size()) == kUncPrefix) return L"\\\\" + std::wstring(path.substr(kUncPrefix.size()));
    // The prefix is dropped only before a drive. Other names, such as a volume given by its
    // identifier, would lose their meaning without it.
    if (path.substr(0, kPrefix.size()) == kPrefix && StartsWithDrive(path.substr(kPrefix.size())))
        return std::wstring(path.substr(kPrefix.size()));
    return std::wstring(path);
}

}  // namespace platform
