#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/file_faults.h"
#include "support/file_faults_posix.h"

namespace test_support {

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
    // Without this the process would be killed by SIGXFSZ instead of seeing the error.
    savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, savedHandler_);
}

long EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace test_support
