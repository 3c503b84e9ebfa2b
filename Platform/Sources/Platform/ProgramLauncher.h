#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace Platform {

// The one way the application starts another program (the desktop's opener, a new
// instance of itself). The program gets standard input, output and error and nothing
// else of the application's: every other descriptor (the web engine's sockets and shared
// memory, file watches, open documents) is closed when it starts. And it runs with the
// open-file limit the user's session gave the application, not with the one the
// application raised for itself.
class ProgramLauncher {
public:
    ProgramLauncher() = delete;

    // Sets up a process the application starts and follows to its end.
    static void prepare(QProcess &process);

    // Starts a program that runs on its own, in a session of its own, and outlives the
    // application; false when it could not be started.
    static bool startDetached(const QString &program, const QStringList &arguments);
};

} // namespace Platform
