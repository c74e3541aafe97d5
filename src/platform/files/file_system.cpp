/*
 * Does the work that std::filesystem makes alike on every system, turning its error codes into
 * errno values and a path into a FileStatus whose fields keep their defaults where the system
 * gives no answer.
 */
#include "platform/files/file_system.h"

#include <cerrno>
#include <system_error>

namespace platform {

int ErrnoOf(const std::error_code& error) {
    if (!error) return 0;
    const std::error_condition condition = error.default_error_condition();
    // A code with no generic counterpart keeps its own category, where the number is no errno
    // value, so EIO stands for it.
    return condition.category() == std::generic_category() ? condition.value() : EIO;
}

FileStatus StatPath(const std::string& path) {
    FileStatus status;
    std::error_code error;
    const std::filesystem::path name = FsPath(path);
    const std::filesystem::file_status found = std::filesystem::status(name, error);
    if (error || !std::filesystem::exists(found)) return status;
    status.exists = true;
    status.directory = std::filesystem::is_directory(found);
    status.regular = std::filesystem::is_regular_file(found);
    if (status.regular) {
        const auto size = std::filesystem::file_size(name, error);
        // A failed file_size returns the largest value of its type, which must not pass for a
        // size.
        if (!error) status.size = size;
        const auto written = std::filesystem::last_write_time(name, error);
        if (!error) {
            const auto system = std::chrono::file_clock::to_sys(written);
            status.modified = std::chrono::system_clock::to_time_t(
                std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
        }
    }
    return status;
}

}  // namespace platform
