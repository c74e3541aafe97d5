#pragma once
// How member names of an archive meet the names the programs give: the bare
// name a file is stored under, which listed name selects which member, and
// where an extracted member may be written.
#include <optional>
#include <string>
#include <string_view>

namespace shared {

// The name a file is stored under: its bare file name, without folders.
std::string MemberNameForFile(std::string_view path);

// A listed name selects a member when it is the member's name ("/" and "\"
// alike) or a path whose bare name is the member's name.
bool ListedNameSelectsMember(std::string_view listed, std::string_view memberName);

// Where a member goes, relative to the destination folder. Archives come from
// the user, so a name that would leave the destination (absolute, "..", a
// drive, backslashes) is brought back to its bare file name inside it:
// "../evil.txt" is written as "evil.txt". A clean relative name keeps its
// subfolders. nullopt when nothing is left to write (a folder entry with no
// name, or "..").
struct ExtractTarget {
    std::string relativePath;  // "/"-separated
    bool isFolder = false;
};
std::optional<ExtractTarget> SafeExtractTarget(std::string_view memberName);

}  // namespace shared
