/*
 * Feeds a file on disk to libzip through a callback, reporting progress and checking for
 * cancellation as the bytes are read. CreateProgressFileSource checks that the file exists and
 * registers a ProgressFileSource; libzip then sends commands to Callback, which Handle carries
 * out: open, read, close and at last free. The sources hold a reference to the caller's
 * AddProgressState, through which they reach the window and the byte count between cancel checks.
 */
#include "shared/zip_file_source.h"


#include <cerrno>
#include <cstdio>

#include "platform/files/file_system.h"

namespace shared {

namespace {

// Must be created with new, because the free command deletes it. Copying is disabled since two
// copies would close the same stream and release the same error twice.
class ProgressFileSource {
public:
    ProgressFileSource(std::string path, std::string memberName, uint64_t size, time_t modified,
                       AddProgressState& state, size_t number)
        : path_(std::move(path)),
          memberName_(std::move(memberName)),
          size_(size),
          modified_(modified),
          state_(state),
          number_(number) {
        zip_error_init(&error_);
    }
    ~ProgressFileSource() {
        // Covers a source freed while its file is still open.
        if (file_) std::fclose(file_);
        zip_error_fini(&error_);
    }
    ProgressFileSource(const ProgressFileSource&) = delete;
    ProgressFileSource& operator=(const ProgressFileSource&) = delete;

    static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<ProgressFileSource*>(self)->Handle(data, length, command);
    }

private:
    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                // The window is optional. The file is opened only now, not when the source is
                // created, so many queued files do not hold many handles.
                if (state_.window) state_.window->ShowFile(memberName_);
                if (state_.ShouldStop()) return Fail(ZIP_ER_CANCELLED, 0);
                file_ = platform::OpenFileStream(path_, "rb");
                done_ = 0;
                return file_ ? 0 : Fail(ZIP_ER_OPEN, errno);
            case ZIP_SOURCE_READ: return Read(static_cast<char*>(data), length);
            case ZIP_SOURCE_CLOSE:
                if (file_) std::fclose(file_);
                file_ = nullptr;
                return 0;
            case ZIP_SOURCE_STAT: {
                if (length < sizeof(zip_stat_t)) return Fail(ZIP_ER_INVAL, 0);
                auto* stat = static_cast<zip_stat_t*>(data);
                zip_stat_init(stat);
                // The mask tells libzip which fields are filled. Both values date from the
                // creation of the source, not from this call.
                stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                stat->size = size_;
                stat->mtime = modified_;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR: return zip_error_to_data(&error_, data, length);
            // Nothing may touch the object after this, so the case returns at once.
            case ZIP_SOURCE_FREE: delete this; return 0;
            case ZIP_SOURCE_SUPPORTS:
                // The list ends with -1 and must match the cases handled above. Seeking is not
                // offered, so the data can only be read in sequence.
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default: return Fail(ZIP_ER_OPNOTSUPP, 0);
        }
    }

    zip_int64_t Read(char* buffer, zip_uint64_t length) {
        const size_t n = std::fread(buffer, 1, length, file_);
        // A short count alone is normal at the end of the file; ferror tells a real failure apart.
        // A later count of 0 signals the end to libzip.
        if (n < length && std::ferror(file_)) return Fail(ZIP_ER_READ, errno);
        done_ += n;
        // The count lives in the shared state and runs on across files, so small files lead to
        // checks too: from zero, the 64th file of 4 KiB reaches 262144.
        state_.bytesSinceCheck += n;
        state_.SourceProgress(number_, done_, size_);
        if (state_.bytesSinceCheck >= kCancelCheckBytes) {
            state_.bytesSinceCheck = 0;
            if (state_.ShouldStop()) return Fail(ZIP_ER_CANCELLED, 0);
        }
        return static_cast<zip_int64_t>(n);
    }

    // Stores the error for libzip to collect with ZIP_SOURCE_ERROR; -1 only says that something
    // failed.
    zip_int64_t Fail(int zipError, int systemError) {
        zip_error_set(&error_, zipError, systemError);
        return -1;
    }

    std::string path_;
    std::string memberName_;
    uint64_t size_;
    time_t modified_;
    AddProgressState& state_;
    size_t number_;
    uint64_t done_ = 0;
    std::FILE* file_ = nullptr;
    zip_error_t error_;
};

}  // namespace

zip_source_t* CreateProgressFileSource(zip_t* archive, const std::string& path, const std::string& memberName,
                                       AddProgressState& state) {
    const platform::FileStatus status = platform::StatPath(path);
    if (!status.exists) {
        zip_error_set(zip_get_error(archive), ZIP_ER_OPEN, ENOENT);
        return nullptr;
    }
    auto* source = new ProgressFileSource(path, memberName, status.size, status.modified, state,
                                          state.sourceMember.size());
    zip_source_t* created = zip_source_function(archive, ProgressFileSource::Callback, source);
    // libzip owns the object only on success, so a failure must delete it here. The slot is added
    // only on success, which keeps numbers and slots in step.
    if (!created) delete source;
    else state.sourceMember.push_back(0);
    return created;
}

}  // namespace shared
