#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// Another program that writes a file in place the moment a save renames a new file over
// it: from construction on it waits for that rename and then writes its text, so the write
// falls right after the save, before the saving program has looked at the file again.
class WriteAfterRename {
public:
    WriteAfterRename(const QString &path, const QByteArray &text);
    ~WriteAfterRename();
    WriteAfterRename(const WriteAfterRename &) = delete;
    WriteAfterRename &operator=(const WriteAfterRename &) = delete;

    bool wrote() const { return m_wrote; }

private:
    void run(int queue, const QByteArray &path, const QByteArray &name, const QByteArray &text);

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_wrote{false};
    std::thread m_waiter;
};
