#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace TestSupport {

// A stand-in for the desktop's opener, xdg-open, first on PATH for as long as it
// lives: it notes what it was handed, one line per call, and ends with the given
// status (xdg-open's 3: no application is set up for the type). The real program
// is never reached, so no test opens anything on the desktop it runs on.
class StandInOpener {
public:
    static constexpr int noApplication = 3;

    explicit StandInOpener(int exitStatus = 0)
        : StandInOpener(QByteArray("#!/bin/sh\n"), "exit " + QByteArray::number(exitStatus) + "\n")
    {
    }
    // An opener that notes what it was handed and then runs `ending`, a script for the
    // interpreter named on the first line, `shebang` (an interpreter that does not
    // exist makes an opener that cannot be started).
    StandInOpener(const QByteArray &shebang, const QByteArray &ending)
        : m_savedPath(qgetenv("PATH"))
    {
        QFile script(program());
        if (script.open(QIODevice::WriteOnly)) {
            script.write(shebang + "printf '%s\\n' \"$1\" >> '" + QFile::encodeName(notesPath()) + "'\n" + ending);
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_dir.path()) + (m_savedPath.isEmpty() ? QByteArray() : ":" + m_savedPath));
    }
    ~StandInOpener() { qputenv("PATH", m_savedPath); }
    StandInOpener(const StandInOpener &) = delete;
    StandInOpener &operator=(const StandInOpener &) = delete;

    // The folder holding the stand-in, to put first on another process's PATH.
    QString folder() const { return m_dir.path(); }
    QString program() const { return QDir(m_dir.path()).filePath(QStringLiteral("xdg-open")); }
    // What it was handed so far, oldest first.
    QStringList handed() const
    {
        QFile notes(notesPath());
        if (!notes.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(notes.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString notesPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("handed")); }

    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

} // namespace TestSupport
