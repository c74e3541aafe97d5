#pragma once
// Faults of the file system, made inside a test: a disk that fills up after
// some bytes, and the number of a process that has ended (as a killed run's).
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// Every file of this process stops growing at `bytes` for the lifetime of
// the object: a write beyond fails (EFBIG), as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

// The number of a child process that has already ended.
long EndedProcessId();

// A name our temporary-file mechanism would give beside `target` for the run `pid`.
std::string TempNameFor(const std::string& target, long pid, const std::string& random = "AbC123");

// The names in `folder`, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace test_support
