#pragma once

#include <X11/Xlib.h>

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A thread's CPU time, named by the kind of process it runs in and its own
// name: "app.VizCompositorTh", "renderer.Compositor", ... (the web engine's
// page processes are "renderer", its other helpers go by their --type).
struct ThreadCpu {
    std::string name;
    double seconds = 0;
};

// A program started in a process group of its own, ended with all its
// children when this object goes.
class AppProcess {
public:
    AppProcess(const std::vector<std::string> &argv, const std::vector<std::string> &environment);
    ~AppProcess();
    AppProcess(const AppProcess &) = delete;
    AppProcess &operator=(const AppProcess &) = delete;

    pid_t pid() const { return m_pid; }
    bool running();
    // Once it ended: its exit status, or -1 when a signal ended it.
    std::optional<int> exitCode() const { return m_exitCode; }
    // The top-level windows the process shows, bottom to top.
    std::vector<Window> windows(Display *display) const;
    // CPU time used so far by the process and all its descendants, in seconds.
    double cpuSeconds() const;
    // CPU time used so far by the web engine's page processes: the ones its
    // zygote forked, which keep the zygote's command line.
    double pageProcessCpuSeconds() const;
    // CPU time used so far by each thread of the process and its descendants,
    // in seconds, by thread id.
    std::map<pid_t, ThreadCpu> threadCpu() const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
};

// Runs a program to its end; its exit status, or -1 when it could not run.
int runProgram(const std::vector<std::string> &argv);
// Starts a program without waiting; returns its process id.
pid_t startProgram(const std::vector<std::string> &argv);
// Waits for a program started with startProgram; its exit status.
int waitProgram(pid_t pid);
