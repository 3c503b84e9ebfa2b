/*
 * Starts programs with posix_spawn and measures them from outside, through /proc and the X server.
 * The constructor makes the program the leader of its own process group, so the destructor can
 * signal the whole group through the negated pid. While the object lives, running() is what reaps
 * the child and stores its exit code, and the destructor looks at that code before waiting itself.
 * The CPU figures read the process table afresh on each call and follow parent links up to m_pid,
 * so they cover only processes still listed at that moment.
 */
#include "AppProcess.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

extern char **environ;

namespace {

// The pointers borrow the characters of `strings`, which must stay alive and unchanged until the
// spawn call returns. The closing null marks the end of the array, as exec expects.
std::vector<char *> pointers(const std::vector<std::string> &strings)
{
    std::vector<char *> out;
    for (const std::string &s : strings)
        out.push_back(const_cast<char *>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

pid_t spawn(const std::vector<std::string> &argv, char **envp, bool ownGroup)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means the child's own pid becomes its group id. It is set before the program
        // runs, so kill(-pid) reaches the group from the start.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    std::vector<char *> args = pointers(argv);
    pid_t pid = -1;
    // posix_spawnp searches PATH and returns its error number directly; the pid counts only when
    // that is zero.
    const int error = posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), envp);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

// Parent and CPU ticks (user + system) of every process, from /proc.
struct ProcessTicks {
    pid_t parent;
    long long ticks;
};

std::map<pid_t, ProcessTicks> allProcesses()
{
    std::map<pid_t, ProcessTicks> out;
    DIR *proc = opendir("/proc");
    if (!proc)
        return out;
    while (dirent *entry = readdir(proc)) {
        // Names that are not numbers, such as "self", give 0 and are passed over.
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        // A process can end between the directory read and this one; it is then left out.
        if (!std::getline(stat, line))
            continue;
        // The command name is in parentheses and may hold spaces: read after it.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        // For "42 (a) b) S 7 ..." the last parenthesis is the one after b, so reading starts at
        // "S" and the parent is 7.
        std::istringstream fields(line.substr(close + 2));
        std::string state;
        long long parent = 0, skip = 0, utime = 0, stime = 0;
        fields >> state >> parent;
        for (int i = 0; i < 9; ++i) // pgrp session tty tpgid flags minflt cminflt majflt cmajflt
            fields >> skip;
        fields >> utime >> stime;
        out[pid] = {pid_t(parent), utime + stime};
    }
    closedir(proc);
    return out;
}

bool commandLineHolds(pid_t pid, const std::string &argument)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    for (std::string arg; std::getline(file, arg, '\0');) {
        if (arg == argument)
            return true;
    }
    return false;
}

bool descendsFrom(pid_t pid, pid_t root, const std::map<pid_t, ProcessTicks> &processes)
{
    // Climbs from child to parent: with 30 under 20 under 10, asking for root 10 succeeds at the
    // third step. The root counts as its own descendant. A process whose parent has ended gets a
    // new one, so it can drop out of the tree.
    for (pid_t p = pid; p > 1;) {
        if (p == root)
            return true;
        const auto it = processes.find(p);
        if (it == processes.end())
            return false;
        p = it->second.parent;
    }
    return false;
}

// CPU time of `root` and those of its descendants `counts` accepts.
double descendantsCpuSeconds(pid_t root, const std::function<bool(pid_t, const ProcessTicks &)> &counts)
{
    const std::map<pid_t, ProcessTicks> processes = allProcesses();
    long long ticks = 0;
    for (const auto &[pid, info] : processes) {
        if (counts(pid, info) && descendsFrom(pid, root, processes))
            ticks += info.ticks;
    }
    // At 100 ticks a second, 250 ticks make 2.5 seconds.
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

std::string firstLine(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// What a process of the web engine does, from its --type argument.
std::string processKind(pid_t pid, const ProcessTicks &info, pid_t root)
{
    if (pid == root)
        return "app";
    const std::string zygote = "--type=zygote";
    // Forked children keep the zygote's command line, so only the parent tells them apart: a
    // zygote under a zygote is a renderer, one under any other process is the zygote itself.
    if (commandLineHolds(pid, zygote))
        return commandLineHolds(info.parent, zygote) ? "renderer" : "zygote";
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    for (std::string arg; std::getline(file, arg, '\0');) {
        // "--type=" has seven characters, so "--type=utility" gives "utility".
        if (arg.rfind("--type=", 0) == 0)
            return arg.substr(7);
    }
    return "child";
}

} // namespace

AppProcess::AppProcess(const std::vector<std::string> &argv, const std::vector<std::string> &environment)
{
    // The given variables replace the inherited ones of the same name: the
    // C library reads the first of two, so appending would not be enough.
    auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string inherited(*e);
        const bool replaced = std::any_of(environment.begin(), environment.end(),
                                          [&](const std::string &given) { return nameOf(given) == nameOf(inherited); });
        if (!replaced)
            env.push_back(inherited);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    // These point into `env`, which therefore has to outlive the spawn below.
    std::vector<char *> envp = pointers(env);
    m_pid = spawn(argv, envp.data(), true);
}

AppProcess::~AppProcess()
{
    if (m_pid <= 0)
        return;
    // The group gets up to 100 waits of 20 ms, about two seconds, to end by itself. The loop stops
    // early once running() has reaped the leader.
    kill(-m_pid, SIGTERM);
    for (int i = 0; i < 100 && running(); ++i)
        usleep(20000);
    // Sent even when the leader has already ended, because other members of the group may still
    // run.
    kill(-m_pid, SIGKILL);
    // With an exit code stored the child is already reaped; otherwise this wait keeps it from
    // staying a zombie.
    if (!m_exitCode)
        waitpid(m_pid, nullptr, 0);
}

bool AppProcess::running()
{
    if (m_exitCode)
        return false;
    int status = 0;
    // With WNOHANG the result is 0 while the child lives. Once it returns the pid the child is
    // reaped and its status cannot be asked for again, hence the stored code.
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

std::vector<Window> AppProcess::windows(Display *display) const
{
    std::vector<Window> found;
    // True asks only for an existing atom: if no program has created it, no window can carry the
    // property.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success && data) {
            // Xlib hands out 32-bit property items as longs, so the value is read as an unsigned
            // long even where that is 64 bits wide.
            if (items == 1 && pid_t(*reinterpret_cast<unsigned long *>(data)) == m_pid)
                found.push_back(children[i]);
            XFree(data);
        }
    }
    if (children)
        XFree(children);
    return found;
}

double AppProcess::cpuSeconds() const
{
    return descendantsCpuSeconds(m_pid, [](pid_t, const ProcessTicks &) { return true; });
}

double AppProcess::pageProcessCpuSeconds() const
{
    const std::string zygote = "--type=zygote";
    return descendantsCpuSeconds(m_pid, [&](pid_t pid, const ProcessTicks &info) {
        // The test on the parent leaves out the time of a zygote that the app itself started.
        return commandLineHolds(pid, zygote) && commandLineHolds(info.parent, zygote);
    });
}

std::map<pid_t, ThreadCpu> AppProcess::threadCpu() const
{
    const std::map<pid_t, ProcessTicks> processes = allProcesses();
    std::map<pid_t, ThreadCpu> out;
    for (const auto &[pid, info] : processes) {
        if (!descendsFrom(pid, m_pid, processes))
            continue;
        const std::string kind = processKind(pid, info, m_pid);
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        DIR *dir = opendir(tasks.c_str());
        if (!dir)
            continue;
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string task = tasks + "/" + entry->d_name;
            // The first field of schedstat: nanoseconds on a CPU, finer than the clock ticks of stat.
            const std::string schedstat = firstLine(task + "/schedstat");
            std::string name = firstLine(task + "/comm");
            // Keeps each label a single word: "Thread 1" becomes "Thread_1".
            std::replace(name.begin(), name.end(), ' ', '_');
            if (!schedstat.empty() && !name.empty())
                out[pid_t(std::atoi(entry->d_name))] = {kind + "." + name, std::atof(schedstat.c_str()) / 1e9};
        }
        closedir(dir);
    }
    return out;
}

// A program that cannot be started gives -1, the same as one ended by a signal.
int runProgram(const std::vector<std::string> &argv)
{
    try {
        return waitProgram(startProgram(argv));
    } catch (const std::exception &) {
        return -1;
    }
}

// The child stays in the caller's process group and inherits its environment unchanged. Each pid
// returned needs one waitProgram call to reap it.
pid_t startProgram(const std::vector<std::string> &argv)
{
    return spawn(argv, environ, false);
}

int waitProgram(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
