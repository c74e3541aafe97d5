#pragma once
// The records of an archive as its central directory and end record describe
// them, and the error the archive component raises: what both the reader of
// the directory and the component over libzip speak of.
#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace shared {

class ZipException : public platform::AppError {
public:
    using platform::AppError::AppError;
};

// One member, as its central file header describes it.
struct TFileInfo {
    std::string FileName;  // as stored, "/" shown as "\"
    uint16_t VersionNeeded = 0;
    uint16_t VersionMadeBy = 0;
    uint16_t Flags = 0;
    uint16_t Method = 0;
    uint32_t Crc32 = 0;
    uint64_t CompressedSize = 0;
    uint64_t UncompressedSize = 0;
    uint32_t DosDateTime = 0;
    bool Encrypted = false;
    uint16_t DiskNumberStart = 0;
    uint16_t InternalAttributes = 0;
    uint32_t ExternalAttributes = 0;
    uint32_t LocalHeaderOffset = 0;
    std::string Extra;
    std::string Comment;
};

// The archive's end-of-central-directory record, and where it was found.
struct TEOCHInfo {
    uint16_t ThisDisk = 0;         // not 0: a part of a multi-disk archive
    uint16_t CentralDirDisk = 0;
    uint16_t EntriesThisDisk = 0;
    uint16_t TotalEntries = 0;
    uint32_t CentralDirSize = 0;
    uint32_t CentralDirOffset = 0;
    uint16_t CommentLength = 0;
    int64_t Position = -1;         // -1 while no archive is open
};

}  // namespace shared
