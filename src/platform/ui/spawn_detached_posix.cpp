#include "platform/ui/spawn_detached.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform {

// Double fork: the intermediate child ends at once (and is reaped here), so
// the program never waits for the opened application and never leaves a
// zombie; the grandchild belongs to init. A close-on-exec pipe tells whether
// exec succeeded: it reaches end of file at exec, or carries errno.
bool SpawnDetached(const std::string& program, const std::string& argument) {
    std::string programText = program, argumentText = argument;
    char* argv[] = {programText.data(), argumentText.data(), nullptr};
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) return false;

    const pid_t child = fork();
    if (child < 0) {
        close(status[0]);
        close(status[1]);
        return false;
    }
    if (child == 0) {
        setsid();  // out of the program's session: closing its terminal does not end the viewer
        const pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        // Files and sockets the program holds are none of the viewer's business.
        const unsigned keep = static_cast<unsigned>(status[1]);
        if (keep > 3) close_range(3, keep - 1, 0);
        close_range(keep + 1, UINT_MAX, 0);
        execvp(argv[0], argv);
        const int error = errno;
        (void)!write(status[1], &error, sizeof error);
        _exit(127);
    }
    close(status[1]);
    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t n;
    while ((n = read(status[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    const bool forked = WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0;
    return forked && n == 0;
}

}  // namespace platform
