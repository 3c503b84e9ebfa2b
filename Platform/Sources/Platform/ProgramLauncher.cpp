#include "Platform/ProgramLauncher.h"

#include "Platform/OpenFileLimit.h"

#include <QFile>
#include <QProcess>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform {

namespace {

// Marks every descriptor above standard error to be closed by exec, also those numbered
// above the limit the child gets back. Runs between fork and exec: system calls only.
void closeAboveStandardErrorAtExec()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // A kernel without close_range: each descriptor the process may have, one by one.
    rlimit limit{};
    rlim_t end = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1 << 20;
    if (end == RLIM_INFINITY || end > (1 << 20))
        end = 1 << 20;
    for (int descriptor = 3; rlim_t(descriptor) < end; ++descriptor) {
        const int flags = ::fcntl(descriptor, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}

// What every child gets before its program starts: only the standard descriptors, and
// the session's open-file limit (raised only for the application itself).
void prepareChild()
{
    closeAboveStandardErrorAtExec();
    OpenFileLimit::restoreStartingLimit();
}

} // namespace

void ProgramLauncher::prepare(QProcess &process)
{
    process.setChildProcessModifier(&prepareChild);
}

bool ProgramLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    // Everything the child needs is made before fork: after it, only system calls.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The program's own start reports through this pipe: closed by a successful exec,
    // written the error of a failed one.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        // The program runs in a grandchild, which no longer belongs to the application
        // once the child has ended.
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        prepareChild();
        ::execv(argv.front(), argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    int error = 0;
    ssize_t read;
    do {
        read = ::read(report[0], &error, sizeof error);
    } while (read < 0 && errno == EINTR);
    ::close(report[0]);
    const bool childEnded = waited != child || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return childEnded && read == 0;
}

} // namespace Platform
