#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <signal.h>
#include <sys/types.h>

// How many web page (renderer) processes run below the process now.
int pageProcessesBelow(pid_t ancestor);

// Whether a page process is past its start (has made its threads): the web engine waits
// for its first word, and a page stopped or ended before it holds up the engine's start of
// every other page. PageProcessHold signals a page only from then on.
bool pageProcessHasStarted(pid_t pid);

// Holds up the web pages of every application this test process starts, as a machine too
// busy to run them would: from construction on, each page (renderer) process among the
// test's descendants is stopped as soon as it has started (made its threads), and all of
// them go on once the hold is let go or destroyed. With SIGKILL each one is ended instead, as it appears, as
// the kernel ends a page that runs out of memory each time it is loaded.
class PageProcessHold {
public:
    explicit PageProcessHold(int signalNumber = SIGSTOP);
    ~PageProcessHold();
    PageProcessHold(const PageProcessHold &) = delete;
    PageProcessHold &operator=(const PageProcessHold &) = delete;

    // How many page processes are stopped now (or were ended so far).
    int held() const;
    void letGo();

private:
    void watch();
    void stopNewPages();

    const int m_signal;
    std::atomic<bool> m_watching{true};
    mutable std::mutex m_mutex;
    std::set<pid_t> m_stopped;
    // Every process's parent, as last seen; the watcher's alone.
    std::map<pid_t, pid_t> m_parents;
    std::thread m_watcher;
};

// Runs the web pages of every application this test process starts a tenth of the time, as
// a machine busy with other work runs them, from construction until it is let go or
// destroyed: each page process, once started, is stopped and let go on in turn.
class PageProcessThrottle {
public:
    PageProcessThrottle();
    ~PageProcessThrottle();
    PageProcessThrottle(const PageProcessThrottle &) = delete;
    PageProcessThrottle &operator=(const PageProcessThrottle &) = delete;

    void letGo();

private:
    void run();

    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

// Sends the signal to every page (renderer) process among the test's descendants at once:
// SIGKILL ends them as the kernel ends a process when memory runs out, SIGSTOP holds them
// up; answers how many got it.
int signalPageProcesses(int signalNumber);
