/*
 * Runs a program as a child process with a pipe for each stream, and gathers its output until it
 * ends or the deadline passes. One poll loop feeds the input and drains both outputs, so a full
 * pipe on one stream cannot hold up the others; a second loop then waits for the exit status
 * against the same deadline. A working folder that cannot be entered gives exit code 126 and a
 * program that cannot be executed 127, while a failed pipe or fork throws.
 */
#include "run_program.h"
#include "run_program_native.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace test_support {
namespace {

// Pipe ends closed on exec, so a grandchild (xdg-open...) does not keep them open.
void MakePipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

std::vector<std::string> BuildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> current;
    for (char** entry = environ; *entry != nullptr; ++entry) current.emplace_back(*entry);
    return MergeEnvironment(current, extra);
}

// The pointers lead into texts, which must stay alive and unchanged until execve; the null at the
// end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

const char* const kProgramSuffix = "";

ProgramResult RunNative(const ProgramRun& run) {
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<std::string> argumentTexts{run.program};
    argumentTexts.insert(argumentTexts.end(), run.arguments.begin(), run.arguments.end());
    std::vector<std::string> environmentTexts = BuildEnvironment(run.environment);
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<char*> envp = Pointers(environmentTexts);

    int in[2], out[2], err[2];
    MakePipe(in);
    MakePipe(out);
    MakePipe(err);
    signal(SIGPIPE, SIG_IGN);  // a child that exits before reading its input must not kill the test

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // An ignored signal stays ignored across execve, so the default is restored for the
        // program.
        signal(SIGPIPE, SIG_DFL);
        setpgid(0, 0);  // its own group, so a timeout kills what it started too
        if (run.standardInput) {
            // The copy made by dup2 does not inherit O_CLOEXEC, so it survives the exec while the
            // original pipe ends close.
            dup2(in[0], STDIN_FILENO);
        } else {
            const int devNull = open("/dev/null", O_RDONLY);
            dup2(devNull, STDIN_FILENO);
        }
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        if (!run.workingDir.empty() && chdir(run.workingDir.c_str()) != 0) _exit(126);
        execve(run.program.c_str(), argv.data(), envp.data());
        // _exit, unlike exit, does not run the exit handlers or flush the stream buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent must let go of the child's ends: while it held a write end itself, reading would
    // never reach the end of the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    ProgramResult result;
    std::string_view pendingInput = run.standardInput ? std::string_view(*run.standardInput) : std::string_view();
    int inFd = in[1];
    if (pendingInput.empty()) {
        close(inFd);
        inFd = -1;
    } else {
        // A blocking write of a long input could stall the loop while the child waits for its
        // outputs to be drained.
        fcntl(inFd, F_SETFL, O_NONBLOCK);
    }
    int outFd = out[0], errFd = err[0];
    const auto deadline = std::chrono::steady_clock::now() + run.timeout;
    while (outFd >= 0 || errFd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        // poll ignores negative descriptors, so a closed stream can keep its slot and the indexes
        // below stay valid.
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, 3, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            int& fd = k == 0 ? outFd : errFd;
            // A hang-up without data counts as well: the read then returns 0 and the stream is
            // closed.
            if (fd < 0 || fds[k].revents == 0) continue;
            char buffer[8192];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                (k == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fd);
                fd = -1;
            }
        }
        if (inFd >= 0 && fds[2].revents != 0) {
            const ssize_t n = write(inFd, pendingInput.data(), pendingInput.size());
            // A pipe may take only part of the text: with 10 bytes pending and 4 written, 6 remain
            // for the next round.
            if (n > 0) pendingInput.remove_prefix(static_cast<size_t>(n));
            if (pendingInput.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    for (int fd : {inFd, outFd, errFd})
        if (fd >= 0) close(fd);

    // Both outputs closed usually means the program ended; one that closed
    // them and went on is still held to the deadline.
    int status = 0;
    while (!result.timedOut) {
        // WNOHANG returns at once, so the deadline can be checked between tries, about 5 ms apart.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() >= deadline) result.timedOut = true;
        else usleep(5000);
    }
    if (result.timedOut) {
        // The negative id reaches the whole group; the second kill covers a child that has not yet
        // run setpgid.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // A timed-out run keeps exitCode -1 and signal 0, so the SIGKILL sent here is not reported as
    // the program's own end.
    if (result.timedOut) return result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace test_support
