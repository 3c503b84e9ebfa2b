#pragma once

#include <QProcess>
#include <QStringList>

namespace TestSupport {

// Files made immutable (chattr +i) for as long as it lives: nobody, not even their
// owner or root, can write them; open handles keep reading. done() is false where
// chattr or the right to use it is missing.
class Immutable {
public:
    explicit Immutable(const QStringList &paths)
        : m_paths(paths)
    {
        m_done = !paths.isEmpty() && QProcess::execute(QStringLiteral("chattr"), QStringList{QStringLiteral("+i")} + paths) == 0;
    }
    ~Immutable()
    {
        if (!m_paths.isEmpty())
            QProcess::execute(QStringLiteral("chattr"), QStringList{QStringLiteral("-i")} + m_paths);
    }
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;
    bool done() const { return m_done; }

private:
    QStringList m_paths;
    bool m_done = false;
};

} // namespace TestSupport
