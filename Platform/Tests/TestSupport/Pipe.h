#pragma once

#include <QFile>
#include <QString>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

// A named pipe that no program writes. Whoever opens it for reading the ordinary way
// waits for a writer, on whatever thread it runs. So that such a reader fails a test
// instead of hanging it, the pipe plays the writer for a moment once its patience is
// over (and again at its end): a waiting reader then gets an empty read and goes on,
// and `heldAReader()` tells that one had waited.
class Pipe {
public:
    explicit Pipe(const QString &path, std::chrono::milliseconds patience = std::chrono::seconds(3))
        : m_path(QFile::encodeName(path))
    {
        QVERIFY2(::mkfifo(m_path.constData(), 0600) == 0, m_path.constData());
        m_watch = std::thread([this, patience] {
            std::unique_lock lock(m_mutex);
            if (m_ended.wait_for(lock, patience, [this] { return m_ending; }))
                return;
            while (!m_ended.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_ending; }))
                releaseReaders();
        });
    }
    ~Pipe()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_ended.notify_all();
        if (m_watch.joinable())
            m_watch.join();
        releaseReaders();
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    bool heldAReader() const { return m_heldAReader; }

private:
    void releaseReaders()
    {
        // Opening for writing without blocking succeeds only while somebody has the pipe
        // open for reading.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        m_heldAReader = true;
        ::close(fd);
    }

    QByteArray m_path;
    std::atomic<bool> m_heldAReader = false;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_ending = false;
    std::thread m_watch;
};

} // namespace TestSupport
