#pragma once
// The archive component of the exporters: open or create a zip archive, add,
// delete and extract members, with a progress window that can cancel. libzip
// does the work.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "shared/zip_records.h"

namespace shared {

// The largest member Extract writes unless the caller sets a limit fitting
// the member it expects. The exporters' members are flow and order texts of
// a few megabytes at most; the limit stops an archive made to inflate without
// end (a "zip bomb") before it fills the disk.
inline constexpr uint64_t kDefaultMemberSizeLimit = uint64_t{1024} * 1024 * 1024;

class TZip {
public:
    explicit TZip(platform::Ui& ui);
    ~TZip();
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    // Opens the archive, creating the 22-byte empty archive when the file does
    // not exist, and reads its directory. Throws ZipException with the
    // component's texts. An empty name closes the archive. Messages name the
    // archive `shownAs` when given: the archive the person knows, when the
    // component works on a copy of it.
    void SetZipFileName(const std::string& path, const std::string& shownAs = {});
    const std::string& ZipFileName() const { return zipFileName_; }

    // Files to add, or members to delete or extract, for the next operation;
    // every operation that runs empties it (a refusal keeps it).
    void SetFileList(std::vector<std::string> files) { fileList_ = std::move(files); }
    const std::vector<std::string>& FileList() const { return fileList_; }
    void SetExtractDir(std::string dir) { extractDir_ = std::move(dir); }
    const std::string& ExtractDir() const { return extractDir_; }
    // Base folder of relative names in FileList for the next Add (made the
    // current folder when it exists); emptied by every Add.
    void SetRootDir(std::string dir) { rootDir_ = std::move(dir); }
    const std::string& RootDir() const { return rootDir_; }
    void SetShowProgressDialog(bool show) { showProgressDialog_ = show; }
    // Extract refuses a member larger than this, whether its header says so or
    // it inflates to more: ZipException naming the member, nothing left of it.
    void SetMemberSizeLimit(uint64_t bytes) { memberSizeLimit_ = bytes; }
    bool ShowProgressDialog() const { return showProgressDialog_; }

    const std::vector<TFileInfo>& Contents() const { return contents_; }
    const std::string& Comment() const { return comment_; }
    const TEOCHInfo& EndRecord() const { return end_; }
    // True after the user pressed Cancel in the progress window of the last Add or Extract.
    bool Cancelled() const { return cancelled_; }

    // Each file of FileList becomes a member under its bare name, replacing a
    // member of that name. Cancel leaves the archive as it was (byte for
    // byte). Returns the number of files added; refusals show their message
    // box and return 0. A file that does not exist raises ZipException and the
    // archive is not changed.
    int Add();
    // Removes the members named in FileList (a full path names its bare
    // name). Returns the number of members removed.
    int Delete();
    // Extracts the listed members, or every member, into ExtractDir (the
    // archive's folder when empty), which then becomes the process's current
    // folder. A member name that would land outside the destination is written
    // under its bare name inside it; symbolic links are never extracted. Each
    // member is written beside its place and renamed, so no half-written file
    // ever carries its name; the progress window follows the bytes written.
    // Returns the number of members written.
    int Extract();

private:
    void ReadDirectory();
    // The refusals shared by Add, Delete and Extract: a message box, false.
    bool RefuseWithoutArchiveOrFiles();
    bool RefuseMultiDisk();

    platform::Ui& ui_;
    std::string zipFileName_;
    std::string shownName_;
    std::vector<std::string> fileList_;
    std::string extractDir_;
    std::string rootDir_;
    bool showProgressDialog_ = true;
    uint64_t memberSizeLimit_ = kDefaultMemberSizeLimit;
    bool cancelled_ = false;
    int thisDisk_ = 0;
    TEOCHInfo end_;
    std::vector<TFileInfo> contents_;
    std::string comment_;
};

}  // namespace shared
