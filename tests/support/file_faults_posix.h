#pragma once
// A disk that fills up after some bytes, made inside a test with the limit
// POSIX puts on the size of a process's files (Windows has none).
#include <sys/resource.h>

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

}  // namespace test_support
