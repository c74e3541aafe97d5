#include "shared/zip.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/temp_files.h"
#include "platform/files/textfile.h"
#include "shared/zip_errors.h"
#include "shared/zip_directory.h"
#include "shared/zip_file_source.h"
#include "shared/zip_member_names.h"
#include "shared/zip_messages.h"
#include "shared/zip_paths.h"
#include "shared/zip_progress.h"

namespace fs = std::filesystem;

namespace shared {


namespace {

constexpr zip_uint32_t kDeflateLevel = 1;  // zlib's best speed
// Smallest change of libzip's overall fraction that it reports.
constexpr double kProgressPrecision = 0.0001;

// A libzip archive handle that is discarded (the file left untouched) unless
// it was closed successfully.
class LibzipArchive {
public:
    // `shownName` names the archive in messages.
    LibzipArchive(const std::string& path, int flags, const std::string& shownName) {
        // zip_open's own steps, for the whole error: the system's reason
        // comes with it, whichever system call failed.
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_file_create(platform::SystemPath(path).c_str(), 0, -1, &error);
        if (source) {
            archive_ = zip_open_from_source(source, flags, &error);
            if (!archive_) zip_source_free(source);
        }
        if (!archive_) {
            const int code = zip_error_code_zip(&error);
            const std::string reason = ZipErrorText(&error);
            zip_error_fini(&error);
            if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
                throw ZipException(zipmsg::Format(zipmsg::kNotAValidZip, shownName));
            }
            throw ZipException(zipmsg::Format(zipmsg::kCannotOpenArchive, shownName, reason));
        }
        zip_error_fini(&error);
    }
    ~LibzipArchive() {
        if (archive_) zip_discard(archive_);
    }
    LibzipArchive(const LibzipArchive&) = delete;
    LibzipArchive& operator=(const LibzipArchive&) = delete;

    zip_t* get() const { return archive_; }
    // Writes the changes (to a temporary file renamed over the archive).
    // On failure the handle stays open so that the destructor discards it;
    // returns libzip's error code, 0 on success.
    int Close() {
        if (zip_close(archive_) == 0) {
            archive_ = nullptr;
            return 0;
        }
        return zip_error_code_zip(zip_get_error(archive_));
    }
    std::string ErrorText() const { return ZipErrorText(zip_get_error(archive_)); }
    // Lets the file go without writing anything (Windows refuses to replace a
    // file that is still open).
    void Discard() {
        zip_discard(archive_);
        archive_ = nullptr;
    }

    // Names of the members not deleted, in the order they are written.
    std::vector<std::string> MemberNames() const {
        std::vector<std::string> names;
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS)) {
                names.emplace_back(name);
            }
        }
        return names;
    }

    // Deletes every member selected by `matches`; returns how many.
    template <class Predicate>
    int DeleteMembers(Predicate matches) {
        int deleted = 0;
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const auto index = static_cast<zip_uint64_t>(i);
            const char* name = zip_get_name(archive_, index, ZIP_FL_ENC_GUESS);
            if (name && matches(std::string_view(name)) && zip_delete(archive_, index) == 0) ++deleted;
        }
        return deleted;
    }

private:
    zip_t* archive_ = nullptr;
};

// libzip asks between members (while it copies those already in the archive).
int OnAddCancelCheck(zip_t*, void* data) { return static_cast<AddProgressState*>(data)->ShouldStop() ? 1 : 0; }

// The Unix file type in a member's external attributes: the archive format's
// own values, whatever system reads it.
constexpr zip_uint32_t kUnixFileTypeMask = 0170000;
constexpr zip_uint32_t kUnixSymbolicLink = 0120000;

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixFileTypeMask) == kUnixSymbolicLink;
}

// The members libzip will write, in its order, weighed for the progress bar:
// a new file by its length, a member copied over by its compressed length.
void WeighMembers(zip_t* archive, const std::map<zip_uint64_t, size_t>& sourceOfIndex, AddProgressState& state) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        if (!zip_get_name(archive, index, 0)) continue;  // deleted
        zip_stat_t stat;
        zip_stat_init(&stat);
        const auto source = sourceOfIndex.find(index);
        uint64_t weight = 0;
        if (source != sourceOfIndex.end()) {
            state.sourceMember[source->second] = state.weights.size();
            if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) weight = stat.size;
        } else if (zip_stat_index(archive, index, ZIP_FL_UNCHANGED, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_SIZE)) {
            weight = stat.comp_size;
        }
        state.weights.push_back(weight + 1);  // an empty member still takes a step
    }
}

// libzip's progress during the close, turned into the bar's position.
void OnAddProgress(zip_t*, double fraction, void* data) {
    auto* state = static_cast<AddProgressState*>(data);
    try {
        state->ArchiveProgress(fraction);
    } catch (...) {
        if (!state->failure) state->failure = std::current_exception();
    }
}

// "16 MB" for a limit in whole megabytes, else the bytes.
std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kMega = 1024 * 1024;
    return bytes % kMega == 0 ? std::to_string(bytes / kMega) + " MB" : std::to_string(bytes) + " byte";
}

// The bar of an extraction follows the bytes written of all the members to extract.
struct ExtractProgress {
    ZipProgress& window;
    uint64_t total = 0;
    uint64_t done = 0;
    void Advance(uint64_t bytes) {
        done += bytes;
        if (total > 0) window.SetFraction(std::min(1.0, static_cast<double>(done) / static_cast<double>(total)));
    }
};

// Writes one member to `target`, beside its place first and renamed when
// whole; false when the user cancelled (nothing is left under the member's
// name then). A member larger than `limit`, as declared or as it inflates,
// stops the extraction with an error.
bool ExtractMember(zip_t* archive, zip_uint64_t index, const std::string& memberName, const fs::path& target,
                   uint64_t limit, ExtractProgress& progress) {
    const auto fail = [&](const std::string& reason) -> bool {
        throw ZipException(zipmsg::Format(zipmsg::kCannotExtractMember, memberName, reason));
    };
    const auto tooLarge = [&]() -> bool {
        throw ZipException(zipmsg::Format(zipmsg::kMemberTooLarge, memberName, SizeText(limit)));
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    std::optional<time_t> modified;
    if (zip_stat_index(archive, index, 0, &stat) == 0) {
        if (stat.valid & ZIP_STAT_MTIME) modified = stat.mtime;
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit) return tooLarge();
    }

    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> member(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!member) return fail(ZipErrorText(zip_get_error(archive)));
    platform::TempFile file(platform::Utf8Path(target));
    file.KeepModeOf(platform::Utf8Path(target));

    std::vector<char> buffer(64 * 1024);
    uint64_t produced = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(member.get(), buffer.data(), buffer.size());
        if (n < 0) return fail(ZipErrorText(zip_file_get_error(member.get())));
        if (n == 0) break;
        produced += static_cast<uint64_t>(n);
        // The declared size may lie: the bytes actually produced count.
        if (produced > limit) return tooLarge();
        file.WriteAll(std::string_view(buffer.data(), static_cast<size_t>(n)));
        progress.Advance(static_cast<uint64_t>(n));
        if (progress.window.CancelRequested()) return false;
    }
    if (modified) file.SetModifiedTime(*modified);
    file.Commit(false);
    return true;
}

}  // namespace

TZip::TZip(platform::Ui& ui) : ui_(ui) {}

TZip::~TZip() = default;

void TZip::SetZipFileName(const std::string& path, const std::string& shownAs) {
    comment_.clear();
    end_ = TEOCHInfo{};
    thisDisk_ = 0;
    contents_.clear();
    zipFileName_ = path;
    shownName_ = shownAs.empty() ? path : shownAs;
    if (path.empty()) return;

    // The folder stands for the drive the component used to check.
    const std::string parent = platform::ExtractFilePath(path);
    const std::string folder = parent.empty() ? std::string(".") : parent;
    std::error_code ec;
    if (!fs::is_directory(platform::FsPath(folder), ec) || !platform::FolderReadable(folder)) {
        throw ZipException(std::string(zipmsg::kDriveNotAccessible));
    }

    if (!fs::exists(fs::symlink_status(platform::FsPath(path), ec))) {
        if (platform::CreateNewFile(path, EmptyArchiveBytes()) != 0)
            throw ZipException(zipmsg::Format(zipmsg::kUnableToCreate, path));
    }
    ReadDirectory();
}

void TZip::ReadDirectory() {
    contents_.clear();
    ZipDirectory dir = ReadZipDirectory(zipFileName_);
    end_ = dir.end;
    thisDisk_ = dir.end.ThisDisk;
    comment_ = std::move(dir.comment);
    contents_ = std::move(dir.members);
}

bool TZip::RefuseWithoutArchiveOrFiles() {
    if (zipFileName_.empty()) {
        ui_.Message(platform::MsgKind::Information, std::string(zipmsg::kNoArchiveOpen));
        return true;
    }
    if (fileList_.empty()) {
        ui_.Message(platform::MsgKind::Information, std::string(zipmsg::kNoFilesSelected));
        return true;
    }
    return RefuseMultiDisk();
}

bool TZip::RefuseMultiDisk() {
    if (thisDisk_ == 0) return false;
    ui_.Message(platform::MsgKind::Information, std::string(zipmsg::kMultiDisk));
    return true;
}

int TZip::Add() {
    if (RefuseWithoutArchiveOrFiles()) return 0;
    const std::vector<std::string> files = std::move(fileList_);
    fileList_.clear();
    const std::string rootDir = std::move(rootDir_);
    rootDir_.clear();
    cancelled_ = false;

    std::error_code ec;
    if (!rootDir.empty() && fs::is_directory(platform::FsPath(rootDir), ec)) platform::SetCurrentDir(rootDir);

    ZipProgress progress(ui_, showProgressDialog_);
    AddProgressState state;  // outlives the archive handle, whose sources use it
    state.window = &progress;
    LibzipArchive archive(zipFileName_, 0, shownName_);
    std::map<zip_uint64_t, size_t> sourceOfIndex;  // new member -> its file source's number
    for (const std::string& file : files) {
        const std::string path = AbsoluteName(platform::CurrentDir(), file);
        if (!fs::is_regular_file(platform::FsPath(path), ec)) throw ZipException(zipmsg::Format(zipmsg::kFileToAddMissing, path));
        const std::string name = MemberNameForFile(path);
        // Re-exports add into an existing archive: the new file replaces every
        // member of its name, so exactly one remains.
        archive.DeleteMembers([&](std::string_view member) { return member == name; });
        zip_source_t* source = CreateProgressFileSource(archive.get(), path, name, state);
        if (!source) throw ZipException(zipmsg::Format(zipmsg::kCannotAddFile, path, archive.ErrorText()));
        const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            throw ZipException(zipmsg::Format(zipmsg::kCannotAddFile, path, archive.ErrorText()));
        }
        // The members are flow and order texts: the fastest deflate level keeps
        // them within a fifth of the default level's size at a third of its time,
        // and packing is most of an export's time on a large school.
        zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                 kDeflateLevel);
        sourceOfIndex[static_cast<zip_uint64_t>(index)] = state.sourceMember.size() - 1;
    }
    WeighMembers(archive.get(), sourceOfIndex, state);

    zip_register_cancel_callback_with_state(archive.get(), OnAddCancelCheck, nullptr, &state);
    zip_register_progress_callback_with_state(archive.get(), kProgressPrecision, OnAddProgress, nullptr, &state);
    const int code = archive.Close();
    if (state.failure) std::rethrow_exception(state.failure);
    if (code != 0 && state.cancelRequested) {
        // libzip wrote into a temporary file: the archive is untouched.
        cancelled_ = true;
        return 0;
    }
    if (code != 0) throw ZipException(zipmsg::Format(zipmsg::kCannotWriteArchive, shownName_, archive.ErrorText()));
    ReadDirectory();
    return static_cast<int>(files.size());
}

int TZip::Delete() {
    if (RefuseWithoutArchiveOrFiles()) return 0;
    const std::vector<std::string> listed = std::move(fileList_);
    fileList_.clear();
    cancelled_ = false;

    LibzipArchive archive(zipFileName_, 0, shownName_);
    const int deleted = archive.DeleteMembers([&](std::string_view member) {
        for (const std::string& name : listed) {
            if (ListedNameSelectsMember(name, member)) return true;
        }
        return false;
    });
    if (deleted == 0) return 0;
    if (archive.MemberNames().empty()) {
        // libzip removes an archive left with no members; the component keeps
        // the empty archive instead, as it creates one on opening.
        archive.Discard();
        platform::ReplaceFileAtomically(zipFileName_, EmptyArchiveBytes());
    } else if (archive.Close() != 0) {
        throw ZipException(zipmsg::Format(zipmsg::kCannotWriteArchive, shownName_, archive.ErrorText()));
    }
    ReadDirectory();
    return deleted;
}

int TZip::Extract() {
    if (contents_.empty()) return 0;
    if (RefuseMultiDisk()) return 0;
    std::error_code ec;
    if (!extractDir_.empty() && !fs::is_directory(platform::FsPath(extractDir_), ec)) {
        ui_.Message(platform::MsgKind::Information, zipmsg::Format(zipmsg::kExtractDirMissing, extractDir_));
        return 0;
    }
    const std::vector<std::string> listed = std::move(fileList_);
    fileList_.clear();
    cancelled_ = false;

    std::string destination = extractDir_.empty() ? platform::ExtractFilePath(zipFileName_) : extractDir_;
    if (destination.empty()) destination = platform::CurrentDir();
    destination = AddTrailingBackslash(destination);
    platform::SetCurrentDir(destination);

    LibzipArchive archive(zipFileName_, ZIP_RDONLY, shownName_);
    ZipProgress window(ui_, showProgressDialog_);
    struct Planned {
        zip_uint64_t index;
        std::string name;
        ExtractTarget target;
    };
    std::vector<Planned> plan;
    ExtractProgress progress{window};
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (!rawName) continue;
        const std::string name = rawName;
        if (!listed.empty() &&
            std::none_of(listed.begin(), listed.end(), [&](const std::string& l) { return ListedNameSelectsMember(l, name); })) {
            continue;
        }
        // A link could point anywhere: it is never recreated.
        if (IsSymbolicLink(archive.get(), index)) continue;
        std::optional<ExtractTarget> target = SafeExtractTarget(name);
        if (!target) continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (!target->isFolder && zip_stat_index(archive.get(), index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            progress.total += std::min<uint64_t>(stat.size, memberSizeLimit_);
        plan.push_back({index, name, std::move(*target)});
    }

    int written = 0;
    for (const Planned& member : plan) {
        window.ShowFile(member.name);
        // One name, so that a long one takes the system's long form whole.
        fs::path place = platform::FsPath(destination + member.target.relativePath);
        place.make_preferred();
        fs::create_directories(member.target.isFolder ? place : place.parent_path(), ec);
        if (ec) throw ZipException(zipmsg::Format(zipmsg::kCannotExtractMember, member.name, platform::SystemErrorText(platform::ErrnoOf(ec))));
        if (member.target.isFolder) continue;
        if (!ExtractMember(archive.get(), member.index, member.name, place, memberSizeLimit_, progress)) {
            cancelled_ = true;
            break;
        }
        ++written;
        if (window.CancelRequested()) {
            cancelled_ = true;
            break;
        }
    }
    window.SetFraction(1.0);
    return written;
}

}  // namespace shared
