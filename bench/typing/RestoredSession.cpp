// Leaves a layout for the next launch of the app to restore: two windows, each
// split into two panes of three notes (2 windows, 4 panes, 12 tabs). Drives the
// app as a user would, through its automation socket (opening files as the
// command line hands them to the running app, splitting, a new window) and ends
// it with Quit, so what the launch restores is exactly what the app stored.
//
//   typing-restored-session APP NOTE1 … NOTE12
//
// The XDG homes come from the environment this program is started with.

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

constexpr int notesPerPane = 3;
// Counted over both windows: 4 panes of 3 notes make the 12 notes expected on the command line.
constexpr int paneCount = 4;
constexpr int timeoutMs = 60000;

// Owns the app's process and the socket that drives it. Commands go out one at a time, each a line
// of JSON answered by one line. Steps that fail throw, and main turns that into exit status 1.
class RunningApp {
public:
    RunningApp(QString program, const QStringList &firstNotes)
        : m_program(std::move(program))
    {
        // The pid in the name keeps runs side by side from sharing a socket. The variable stays in
        // m_environment, so second launches get it too.
        m_environment.insert(QStringLiteral("TESSARYN_AUTOMATION_SOCKET"),
                             QDir::temp().filePath(QStringLiteral("tessaryn-restored-%1.sock").arg(QCoreApplication::applicationPid())));
        m_process.setProcessEnvironment(m_environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(m_program, firstNotes);
        const QString socketPath = m_environment.value(QStringLiteral("TESSARYN_AUTOMATION_SOCKET"));
        // The socket appears some time after the start, so connecting is tried again and again. An
        // app that has ended also stops the loop, and the state check afterwards tells that case
        // from a real connection.
        if (!Bench::waitFor([&] {
                m_socket.connectToServer(socketPath);
                return m_socket.waitForConnected(500) || m_process.state() == QProcess::NotRunning;
            }, timeoutMs) || m_socket.state() != QLocalSocket::ConnectedState)
            throw std::runtime_error("the app did not open its automation socket");
    }

    ~RunningApp()
    {
        // After quit() there is nothing left to do here; this ends the app when an exception cut
        // the session short.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    QJsonObject request(const QJsonObject &command)
    {
        m_socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        m_socket.flush();
        // A line already buffered is taken at once and a lost connection ends the wait; otherwise
        // each round waits up to 200 ms for more data.
        Bench::waitFor([this] { return m_socket.canReadLine() || m_socket.state() != QLocalSocket::ConnectedState
                                  || (m_socket.waitForReadyRead(200) && m_socket.canReadLine()); }, timeoutMs);
        // Without a complete answer the parsing gives an empty object, so callers read missing
        // values as false or 0 and treat the step as not done.
        return QJsonDocument::fromJson(m_socket.readLine()).object();
    }

    void waitFor(const char *what, const std::function<bool(const QJsonObject &)> &condition)
    {
        // Each round asks for the state anew, so the condition sees the app as it is now.
        if (!Bench::waitFor([&] { return condition(request({{QStringLiteral("cmd"), QStringLiteral("state")}})); }, timeoutMs))
            throw std::runtime_error(std::string("the app never showed ") + what);
    }

    void chooseMenuCommand(const QString &id)
    {
        // The command is sent only after the app reports itself active.
        request({{QStringLiteral("cmd"), QStringLiteral("activate")}});
        waitFor("its window active", [](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); });
        if (!request({{QStringLiteral("cmd"), QStringLiteral("menu")}, {QStringLiteral("id"), id}}).value(QStringLiteral("ok")).toBool())
            throw std::runtime_error("no menu command " + id.toStdString());
    }

    // Opens notes as a second launch hands them to the running app: in its focused pane.
    void handOver(const QStringList &notes)
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.setStandardOutputFile(QProcess::nullDevice());
        second.setStandardErrorFile(QProcess::nullDevice());
        second.start(m_program, notes);
        // The second launch has to end by itself with status 0; one that keeps running or fails
        // did not pass its notes on.
        if (!second.waitForFinished(timeoutMs) || second.exitCode() != 0)
            throw std::runtime_error("a second launch did not hand its files over");
    }

    void quit()
    {
        chooseMenuCommand(QStringLiteral("file.quit"));
        // Waits for the process itself to end, so what it stores while quitting is in place before
        // this program returns.
        if (!Bench::waitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs))
            throw std::runtime_error("the app did not end after Quit");
    }

private:
    QString m_program;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QProcess m_process;
    QLocalSocket m_socket;
};

// The focused window's panes, each holding `tabsPerPane` tabs.
std::function<bool(const QJsonObject &)> panesHolding(int panes, int tabsPerPane)
{
    // Captured by value, because the returned function outlives the parameters.
    return [=](const QJsonObject &state) {
        const QJsonArray layout = state.value(QStringLiteral("layout")).toArray();
        // The counts must match exactly, so a layout with a pane too few or a tab still to come
        // keeps the caller waiting.
        if (layout.size() != panes)
            return false;
        for (const QJsonValue &pane : layout) {
            if (pane.toObject().value(QStringLiteral("tabs")).toArray().size() != tabsPerPane)
                return false;
        }
        return true;
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() != 1 + notesPerPane * paneCount) {
        std::fprintf(stderr, "usage: typing-restored-session APP NOTE1 … NOTE%d\n", notesPerPane * paneCount);
        return 2;
    }
    const QStringList notes = arguments.mid(1);
    // Pane 2, for example, takes three notes from index 6: the seventh to the ninth.
    auto paneNotes = [&](int pane) { return notes.mid(pane * notesPerPane, notesPerPane); };
    try {
        RunningApp app(arguments.front(), paneNotes(0));
        app.waitFor("its first notes", panesHolding(1, notesPerPane));
        for (int window = 0; window < 2; ++window) {
            if (window > 0) {
                app.chooseMenuCommand(QStringLiteral("file.newWindow"));
                // The notes go to the focused pane, so the second window has to exist before they
                // are handed over.
                app.waitFor("a second window", [](const QJsonObject &s) { return s.value(QStringLiteral("windows")).toInt() == 2; });
                app.handOver(paneNotes(2));
                app.waitFor("the second window's notes", panesHolding(1, notesPerPane));
            }
            app.chooseMenuCommand(QStringLiteral("window.splitRight"));
            app.waitFor("a second pane", [](const QJsonObject &s) { return s.value(QStringLiteral("panes")).toInt() == 2; });
            // Window 0 gets group 1 here and window 1 gets group 3; groups 0 and 2 already fill
            // the first panes.
            app.handOver(paneNotes(window * 2 + 1));
            app.waitFor("the new pane's notes", panesHolding(2, notesPerPane));
        }
        // Reached only when every step before it was confirmed, so a partly built layout is never
        // ended through Quit.
        app.quit();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "typing-restored-session: %s\n", e.what());
        return 1;
    }
    return 0;
}
