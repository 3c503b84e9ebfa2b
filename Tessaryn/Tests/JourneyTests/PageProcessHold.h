#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <sys/types.h>

// How many web page (renderer) processes run below the process now.
int pageProcessesBelow(pid_t ancestor);

// Holds up the web pages of every application this test process starts, as a machine too
// busy to run them would: from construction on, each page (renderer) process among the
// test's descendants is stopped as soon as it appears, and all of them go on once the
// hold is let go or destroyed.
class PageProcessHold {
public:
    PageProcessHold();
    ~PageProcessHold();
    PageProcessHold(const PageProcessHold &) = delete;
    PageProcessHold &operator=(const PageProcessHold &) = delete;

    // How many page processes are stopped now.
    int held() const;
    void letGo();

private:
    void watch();
    void stopNewPages();

    std::atomic<bool> m_watching{true};
    mutable std::mutex m_mutex;
    std::set<pid_t> m_stopped;
    // Every process's parent, as last seen; the watcher's alone.
    std::map<pid_t, pid_t> m_parents;
    std::thread m_watcher;
};

// Sends the signal to every page (renderer) process among the test's descendants at once:
// SIGKILL ends them as the kernel ends a process when memory runs out, SIGSTOP holds them
// up; answers how many got it.
int signalPageProcesses(int signalNumber);
