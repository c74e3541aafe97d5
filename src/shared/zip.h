#pragma once
// The archive component of the exporters: open or create a zip archive, add,
// delete and extract members, with a progress window that can cancel. libzip
// does the work.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/ui.h"

namespace shared {

class ZipException : public platform::AppError {
public:
    using platform::AppError::AppError;
};

struct TFileInfo {
    std::string FileName;  // as stored, "/" shown as "\"
    uint16_t VersionMadeBy = 0;
    uint16_t Flags = 0;
    uint16_t Method = 0;
    uint32_t Crc32 = 0;
    uint64_t CompressedSize = 0;
    uint64_t UncompressedSize = 0;
    uint32_t DosDateTime = 0;
    bool Encrypted = false;
    std::string Extra;
    std::string Comment;
};

class TZip {
public:
    explicit TZip(platform::Ui& ui);
    ~TZip();
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    // Opens the archive, creating the 22-byte empty archive when the file does
    // not exist, and reads its directory. Throws ZipException with the
    // component's texts.
    void SetZipFileName(const std::string& path);
    const std::string& ZipFileName() const { return zipFileName_; }

    void SetFileList(std::vector<std::string> files) { fileList_ = std::move(files); }
    const std::vector<std::string>& FileList() const { return fileList_; }
    void SetExtractDir(std::string dir) { extractDir_ = std::move(dir); }
    void SetShowProgressDialog(bool show) { showProgressDialog_ = show; }

    const std::vector<TFileInfo>& Contents() const { return contents_; }
    const std::string& Comment() const { return comment_; }
    bool Cancelled() const { return cancelled_; }

    // Each file of FileList becomes a member under its bare name, replacing a
    // member of that name. Cancel leaves the archive as it was. Returns the
    // number of files processed; refusals show their message box and return 0.
    int Add();
    // Removes the members named in FileList (a full path names its bare name).
    int Delete();
    // Extracts the listed members, or every member, into ExtractDir (the
    // archive's folder when empty). A member name that would land outside the
    // destination is written under its bare name inside it.
    int Extract();

private:
    void ReadDirectory();

    platform::Ui& ui_;
    std::string zipFileName_;
    std::vector<std::string> fileList_;
    std::string extractDir_;
    bool showProgressDialog_ = true;
    bool cancelled_ = false;
    int thisDisk_ = 0;
    std::vector<TFileInfo> contents_;
    std::string comment_;
};

}  // namespace shared
