#pragma once
// Reads an archive's end record and central directory by hand, the way the
// component always has: the record is looked for in the last 22 bytes, then
// backwards through the last 65535 bytes; the directory is placed relative to
// the record so that bytes in front of the archive do not matter.
#include <string>
#include <vector>

#include "shared/zip_records.h"

namespace shared {

struct ZipDirectory {
    TEOCHInfo end;
    std::string comment;
    std::vector<TFileInfo> members;
};

// Throws ZipException "..is not a valid Zip file." when no end record is found
// and "Error reading CentralFileHeader." when the directory cannot be read.
ZipDirectory ReadZipDirectory(const std::string& path);

// The 22 bytes of an archive with no members.
std::string EmptyArchiveBytes();

}  // namespace shared
