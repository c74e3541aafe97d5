/*
 * Matches the names programs give against member names and works out where an extracted member
 * goes. SafeExtractTarget splits a name at its slashes; a name that points outside the destination
 * is cut to its bare file name, and others are rebuilt part by part.
 */
#include "shared/zip_member_names.h"

#include <algorithm>
#include <vector>

#include "platform/files/paths.h"

namespace shared {

namespace {

std::string WithForwardSlashes(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The parts are views into name, which must outlive them. "a/" gives "a" and an empty part; an
// empty name gives one empty part.
std::vector<std::string_view> SplitAtSlashes(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= name.size()) {
        // When no slash is left, find returns npos and min turns it into the length; start then
        // passes the end and stops the loop.
        const size_t slash = std::min(name.find('/', start), name.size());
        parts.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

bool HasDrive(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

std::string MemberNameForFile(std::string_view path) { return platform::ExtractFileName(path); }

bool ListedNameSelectsMember(std::string_view listed, std::string_view memberName) {
    const std::string member = WithForwardSlashes(memberName);
    // "C:\docs\a.txt" selects the member "a.txt" but not "docs/a.txt".
    return WithForwardSlashes(listed) == member || platform::ExtractFileName(listed) == member;
}

std::optional<ExtractTarget> SafeExtractTarget(std::string_view memberName) {
    const bool isFolder = !memberName.empty() && memberName.back() == '/';
    const std::vector<std::string_view> parts = SplitAtSlashes(isFolder ? memberName.substr(0, memberName.size() - 1)
                                                                       : memberName);
    const bool escapes = memberName.find('\\') != std::string_view::npos || memberName.starts_with('/') ||
                         HasDrive(memberName) ||
                         std::any_of(parts.begin(), parts.end(), [](std::string_view p) { return p == ".."; });
    if (escapes) {
        std::string bare = platform::ExtractFileName(memberName);
        if (HasDrive(bare)) bare.erase(0, 2);
        // A folder that escapes is dropped rather than renamed: "../x/" gives nullopt.
        if (isFolder || bare.empty() || bare == "." || bare == "..") return std::nullopt;
        return ExtractTarget{bare, false};
    }
    std::string relative;
    for (std::string_view part : parts) {
        // Empty and "." parts vanish: "a//./b" becomes "a/b".
        if (part.empty() || part == ".") continue;
        if (!relative.empty()) relative += '/';
        relative += part;
    }
    if (relative.empty()) return std::nullopt;
    return ExtractTarget{relative, isFolder};
}

}  // namespace shared
