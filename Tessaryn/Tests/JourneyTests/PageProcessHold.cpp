#include "PageProcessHold.h"

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

namespace {

std::string readWhole(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The parent of a process from /proc/<pid>/stat, whose second field (the name) may hold
// spaces and parentheses: the parent follows the state after the last ')'.
pid_t parentOf(pid_t pid)
{
    const std::string stat = readWhole("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    std::istringstream rest(stat.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// Brings the parents known from the last round up to date: new processes are read,
// gone ones dropped (a process keeps its parent while the web engine runs).
void followParents(std::map<pid_t, pid_t> &parents)
{
    DIR *proc = opendir("/proc");
    if (!proc)
        return;
    std::map<pid_t, pid_t> current;
    while (const dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (number <= 0 || !end || *end != '\0')
            continue;
        const pid_t pid = pid_t(number);
        const auto known = parents.find(pid);
        current[pid] = known != parents.end() ? known->second : parentOf(pid);
    }
    closedir(proc);
    parents = std::move(current);
}

bool descendsFrom(pid_t pid, pid_t ancestor, const std::map<pid_t, pid_t> &parents)
{
    for (int depth = 0; depth < 16 && pid > 1; ++depth) {
        const auto parent = parents.find(pid);
        if (parent == parents.end())
            return false;
        if (parent->second == ancestor)
            return true;
        pid = parent->second;
    }
    return false;
}

// A process that ended and waits for its parent to read its end (a zombie): gone for the test.
bool hasEnded(pid_t pid)
{
    const std::string stat = readWhole("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || stat.find_first_not_of(' ', nameEnd + 1) == std::string::npos
        || stat[stat.find_first_not_of(' ', nameEnd + 1)] == 'Z';
}

std::string commandOf(pid_t pid)
{
    return readWhole("/proc/" + std::to_string(pid) + "/cmdline");
}

// The web engine starts a page process by forking its zygote, and the fork keeps the
// zygote's command line; only the zygote that runs sandboxed when sandboxing is on makes
// page processes (the other one makes helpers such as the network service).
bool isPageProcess(pid_t pid, const std::map<pid_t, pid_t> &parents)
{
    if (commandOf(pid).find("--type=renderer") != std::string::npos)
        return true;
    const auto parent = parents.find(pid);
    if (parent == parents.end())
        return false;
    const std::string parentCommand = commandOf(parent->second);
    return parentCommand.find("--type=zygote") != std::string::npos
        && parentCommand.find("--no-zygote-sandbox") == std::string::npos;
}

// The page processes among the descendants of `ancestor`, as they are now.
std::set<pid_t> pagesBelow(pid_t ancestor, std::map<pid_t, pid_t> &parents)
{
    followParents(parents);
    std::set<pid_t> pages;
    for (const auto &entry : parents) {
        if (descendsFrom(entry.first, ancestor, parents) && isPageProcess(entry.first, parents) && !hasEnded(entry.first))
            pages.insert(entry.first);
    }
    return pages;
}

} // namespace

// The zygote a page was forked from and the application wait for its first word, and it
// makes its threads only after that. Stopped before it, the page would hold the application
// up (its handling of every other page's end waits for the zygote), which a machine too
// busy to run pages never does.
bool pageProcessHasStarted(pid_t pid)
{
    std::istringstream status(readWhole("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8)) > 1;
    }
    return false;
}

int pageProcessesBelow(pid_t ancestor)
{
    std::map<pid_t, pid_t> parents;
    return int(pagesBelow(ancestor, parents).size());
}

int signalPageProcesses(int signalNumber)
{
    // A page process stopped here is continued even once the app has ended and it has left
    // the tree: stopped, it would outlive the test and keep its output open.
    static std::set<pid_t> stopped;
    std::map<pid_t, pid_t> parents;
    int signalled = 0;
    for (const pid_t pid : pagesBelow(::getpid(), parents)) {
        if (::kill(pid, signalNumber) != 0)
            continue;
        ++signalled;
        if (signalNumber == SIGSTOP)
            stopped.insert(pid);
    }
    if (signalNumber == SIGCONT) {
        for (const pid_t pid : std::exchange(stopped, {}))
            ::kill(pid, SIGCONT);
    }
    return signalled;
}

PageProcessHold::PageProcessHold(int signalNumber)
    : m_signal(signalNumber)
    , m_watcher([this] { watch(); })
{
}

PageProcessHold::~PageProcessHold()
{
    letGo();
}

int PageProcessHold::held() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_stopped.size());
}

void PageProcessHold::letGo()
{
    m_watching = false;
    if (m_watcher.joinable())
        m_watcher.join();
    const std::lock_guard lock(m_mutex);
    if (m_signal == SIGSTOP)
        for (const pid_t pid : m_stopped)
            ::kill(pid, SIGCONT);
    m_stopped.clear();
}

void PageProcessHold::watch()
{
    while (m_watching) {
        stopNewPages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PageProcessHold::stopNewPages()
{
    for (const pid_t pid : pagesBelow(::getpid(), m_parents)) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopped.count(pid))
                continue;
        }
        // Looked at again on the next round until it has started.
        if (!pageProcessHasStarted(pid))
            continue;
        if (::kill(pid, m_signal) == 0) {
            const std::lock_guard lock(m_mutex);
            m_stopped.insert(pid);
        }
    }
}

PageProcessThrottle::PageProcessThrottle()
    : m_thread([this] { run(); })
{
}

PageProcessThrottle::~PageProcessThrottle()
{
    letGo();
}

void PageProcessThrottle::letGo()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

void PageProcessThrottle::run()
{
    using namespace std::chrono_literals;
    std::map<pid_t, pid_t> parents;
    while (m_running) {
        std::set<pid_t> stopped;
        for (const pid_t pid : pagesBelow(::getpid(), parents)) {
            if (pageProcessHasStarted(pid) && ::kill(pid, SIGSTOP) == 0)
                stopped.insert(pid);
        }
        for (int step = 0; step < 9 && m_running; ++step)
            std::this_thread::sleep_for(10ms);
        for (const pid_t pid : stopped)
            ::kill(pid, SIGCONT);
        std::this_thread::sleep_for(10ms);
    }
}
