#include "AppSession.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <X11/Xlib.h>

namespace {

// The limit of a row when the runner sets none: the test library's own default for a test function.
constexpr int defaultRowLimitMs = 300000;
// What the row keeps of its time to fail with its own message (its last state, a screenshot)
// and to end the applications it started; the last seconds of it are for ending them.
constexpr int rowEndReserveMs = 60000;
constexpr int rowLastStepsMs = 5000;

QDeadlineTimer &rowEnd()
{
    static QDeadlineTimer end(QDeadlineTimer::Forever);
    return end;
}

qint64 leftBefore(qint64 reserveMs)
{
    if (rowEnd().isForever())
        startTheRowsClock();
    return std::max<qint64>(0, rowEnd().remainingTime() - reserveMs);
}

} // namespace

void startTheRowsClock()
{
    const int limitMs = qEnvironmentVariableIsSet("JOURNEY_ROW_LIMIT_MS") ? qEnvironmentVariableIntValue("JOURNEY_ROW_LIMIT_MS")
                                                                           : defaultRowLimitMs;
    rowEnd() = QDeadlineTimer(std::max(2 * rowEndReserveMs, limitMs));
}

int rowTimeLeftMs()
{
    return int(leftBefore(rowEndReserveMs));
}

int withinTheRow(int timeoutMs)
{
    return int(std::min<qint64>(timeoutMs, leftBefore(rowLastStepsMs)));
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(withinTheRow(timeoutMs));
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

WindowManager::WindowManager()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        return;
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // A manager that the test before ended may still own the screen for a moment on a busy
    // X server: without --replace this one would give up at once.
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--replace"), QStringLiteral("--sm-disable")});
    m_process.waitForStarted(30000);
    // The manager has taken the screen once it answers for it.
    waitUntil([] {
        QProcess query;
        query.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return query.waitForFinished(10000) && query.readAllStandardOutput().contains("window id");
    }, 30000);
}

WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(10000);
}

AppSession::AppSession()
{
    m_socketPath = m_home.filePath(QStringLiteral("automation.sock"));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
}

AppSession::~AppSession()
{
    checkRunEnded();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    if (m_restarted && isRunning()) {
        ::kill(m_restarted, SIGKILL);
        ::waitpid(m_restarted, nullptr, 0);
    }
}

void AppSession::checkRunEnded()
{
    if (std::exchange(m_runChecked, true))
        return;
    // A journey that failed leaves its application wherever the failure found it.
    if (QTest::currentTestFailed())
        return;
    if (isRunning() && !quitAsAUser()) {
        const QJsonArray shown = request({{QStringLiteral("cmd"), QStringLiteral("dialogs")}}).value(QStringLiteral("dialogs")).toArray();
        QTest::qFail(qPrintable(QStringLiteral("the application did not end when quit; dialogs shown: %1")
                                    .arg(QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact)))),
                     __FILE__, __LINE__);
        return;
    }
    if (!endedWithStatusZero())
        QTest::qFail(qPrintable(QStringLiteral("the application ended with %1, where a quit ends with exit status 0")
                                    .arg(endDescription())),
                     __FILE__, __LINE__);
}

bool AppSession::quitAsAUser()
{
    if (!realInputAvailable()) {
        // The termination signal quits as the Quit command does.
        sendSignal(SIGTERM);
    } else {
        // The keys go to the window the user works in.
        giveKeyboardToWindow();
        pressKeys({QStringLiteral("ctrl+q")});
    }
    // Still connected when it does not end, to say what holds it.
    if (!waitUntil([this] { return !isRunning(); }, 60000))
        return false;
    m_socket.abort();
    return true;
}

bool AppSession::giveKeyboardToWindow()
{
    // A window manager gives the window the keyboard back once a dialog over it closed.
    // Without one, the window system's focus falls back to the screen's root as the
    // dialog goes, news the application may get only after it reported its window
    // active; and its own request for the focus may be ignored, as older than that
    // change. The window system is told directly, as a window manager tells it.
    const QString window = state().value(QStringLiteral("windowId")).toString();
    return !window.isEmpty() && xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window})
        && waitForState([](const QJsonObject &s) { return s.value(QStringLiteral("active")).toBool(); }, 30000);
}

bool AppSession::takeKeyboardAway()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return waitForState([](const QJsonObject &s) { return !s.value(QStringLiteral("active")).toBool(); });
}

bool AppSession::isRunning()
{
    if (!m_restarted)
        return m_process.state() != QProcess::NotRunning;
    // The restarted instance is this process's child only by adoption: its end is read here.
    if (!m_restartedStatus) {
        int status = 0;
        if (::waitpid(m_restarted, &status, WNOHANG) == m_restarted)
            m_restartedStatus = status;
    }
    return !m_restartedStatus;
}

bool AppSession::endedWithStatusZero() const
{
    if (m_restarted)
        return m_restartedStatus && WIFEXITED(*m_restartedStatus) && WEXITSTATUS(*m_restartedStatus) == 0;
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void AppSession::adoptRestartedInstances()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

bool AppSession::followRestart()
{
    if (!waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, 60000))
        return false;
    m_socket.abort();
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("the application ended its run with %1 to restart").arg(endDescription())),
                     __FILE__, __LINE__);
        return false;
    }
    // The new instance listens where this one did; the socket names its process.
    if (!waitUntil([this] {
            m_socket.connectToServer(m_socketPath);
            return m_socket.waitForConnected(500);
        }, 120000))
        return false;
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(int(m_socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0)
        return false;
    m_restarted = peer.pid;
    m_restartedStatus.reset();
    m_runChecked = false;
    return true;
}

QString AppSession::endDescription() const
{
    if (m_restarted) {
        if (!m_restartedStatus)
            return QStringLiteral("no end: it still runs");
        if (WIFSIGNALED(*m_restartedStatus))
            return QStringLiteral("signal %1 (%2)").arg(WTERMSIG(*m_restartedStatus)).arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(*m_restartedStatus))));
        return QStringLiteral("exit status %1").arg(WEXITSTATUS(*m_restartedStatus));
    }
    if (m_process.state() != QProcess::NotRunning)
        return QStringLiteral("no end: it still runs");
    if (m_process.exitStatus() == QProcess::CrashExit) {
        // A process a signal ended reports the signal as its code.
        const int signalNumber = m_process.exitCode();
        return QStringLiteral("signal %1 (%2)").arg(signalNumber).arg(QString::fromLocal8Bit(::strsignal(signalNumber)));
    }
    return QStringLiteral("exit status %1").arg(m_process.exitCode());
}

namespace {

// The homes of a session below its folder, by the variables that name them.
constexpr const char *homeVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"};

QString homeFolder(const QTemporaryDir &sessionFolder, const char *variable)
{
    const QString folder = sessionFolder.filePath(QString::fromLatin1(variable).toLower());
    QDir().mkpath(folder);
    return folder;
}

} // namespace

void AppSession::shareHomesWith(const AppSession &other)
{
    for (const char *name : homeVariables)
        addEnvironment(QString::fromLatin1(name), homeFolder(other.m_home, name));
    addEnvironment(QStringLiteral("HOME"), other.home());
}

QProcessEnvironment AppSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : homeVariables)
        environment.insert(QString::fromLatin1(name), homeFolder(m_home, name));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TESSARYN_AUTOMATION_SOCKET"), m_socketPath);
    environment.insert(m_extra);
    return environment;
}

void AppSession::applyLimits(QProcess &process) const
{
    if (!m_openFiles) {
        process.setChildProcessModifier({});
        return;
    }
    const rlimit limit{rlim_t(m_openFiles->first), rlim_t(m_openFiles->second)};
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([limit] { ::setrlimit(RLIMIT_NOFILE, &limit); });
}

int AppSession::launchAgain(const QStringList &arguments, int timeoutMs, const QProcessEnvironment &extra,
                            QByteArray *errorOutput)
{
    QProcess second;
    QProcessEnvironment environment = this->environment();
    environment.insert(extra);
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(errorOutput ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    second.setStandardOutputFile(QProcess::nullDevice());
    applyLimits(second);
    second.start(QStringLiteral(TESSARYN_EXECUTABLE), arguments);
    if (!second.waitForStarted(30000))
        return -1;
    if (!waitUntil([&] { return second.state() == QProcess::NotRunning; }, timeoutMs)) {
        second.kill();
        second.waitForFinished(10000);
        return -1;
    }
    if (errorOutput)
        *errorOutput = second.readAllStandardError();
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

int AppSession::exitCode() const
{
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

bool AppSession::sendSignal(int signalNumber)
{
    return m_process.state() == QProcess::Running && ::kill(pid_t(m_process.processId()), signalNumber) == 0;
}

bool AppSession::launch(const QStringList &arguments)
{
    checkRunEnded();
    m_restarted = 0;
    m_process.setProcessEnvironment(environment());
    applyLimits(m_process);
    m_process.start(QStringLiteral(TESSARYN_EXECUTABLE), arguments);
    if (!m_process.waitForStarted(30000))
        return false;
    m_runChecked = false;
    // The socket opens after the first window: connect as soon as it is there.
    return waitUntil([this] {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_socket.connectToServer(m_socketPath);
        return m_socket.waitForConnected(500);
    }, 120000) && m_socket.state() == QLocalSocket::ConnectedState;
}

bool AppSession::waitForExit()
{
    const bool ended = waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, 60000);
    m_socket.abort();
    return ended;
}

QJsonObject AppSession::request(const QJsonObject &command)
{
    if (m_socket.state() != QLocalSocket::ConnectedState)
        return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("not connected")}};
    // Each request carries a number its answer repeats. An answer that comes after its
    // request stopped waiting (a page busy for a minute on a loaded machine) is passed
    // over, never taken for the answer to the request after it.
    const qint64 number = ++m_requestsSent;
    QJsonObject numbered = command;
    numbered[QStringLiteral("seq")] = number;
    m_socket.write(QJsonDocument(numbered).toJson(QJsonDocument::Compact) + '\n');
    m_socket.flush();
    QJsonObject answer;
    // A busy application may take a while to answer (a modal panel opening, a page loading).
    waitUntil([&] {
        if (!m_socket.canReadLine() && m_socket.state() == QLocalSocket::ConnectedState)
            m_socket.waitForReadyRead(200);
        while (m_socket.canReadLine()) {
            const QByteArray line = m_socket.readLine();
            QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object.value(QStringLiteral("seq")).toInteger() != number)
                continue;
            object.remove(QStringLiteral("seq"));
            m_lastState = QString::fromUtf8(line).trimmed();
            answer = object;
            return true;
        }
        return m_socket.state() != QLocalSocket::ConnectedState;
    }, 60000);
    if (answer.isEmpty())
        m_lastState = QStringLiteral("no answer to %1").arg(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    return answer;
}

bool AppSession::waitForState(const std::function<bool(const QJsonObject &)> &condition, int timeoutMs)
{
    return waitUntil([&] { return condition(state()); }, timeoutMs);
}

void AppSession::screenshot(const QString &name)
{
    QDir().mkpath(QStringLiteral(JOURNEY_SCREENSHOTS));
    const QString path = QStringLiteral(JOURNEY_SCREENSHOTS "/%1.png").arg(name);
    // Web views paint a moment after their page changed: the screen is taken again until it
    // shows a picture it showed before. A page still painting shows new ones; a caret
    // blinking in a note shows the same two in turn (the same picture twice in a row came
    // only when two shots fell between two blinks, after up to the whole wait).
    QList<QByteArray> shown;
    waitUntil([&] {
        request({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), path}});
        QFile file(path);
        const QByteArray picture = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (!picture.isEmpty() && shown.contains(picture))
            return true;
        shown << picture;
        QThread::msleep(300);
        return false;
    }, 15000);
}

void AppSession::setUserDefault(const QString &key, bool value)
{
    storeUserDefault(key, QStringLiteral("bool"), value);
}

void AppSession::setUserDefault(const QString &key, const QString &value)
{
    storeUserDefault(key, QStringLiteral("string"), value);
}

void AppSession::storeUserDefault(const QString &key, const QString &type, const QJsonValue &value)
{
    const QString path = defaultsPath();
    QFile file(path);
    QJsonObject values = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    file.close();
    values[key] = QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("value"), value}};
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(values).toJson());
}

QJsonValue AppSession::userDefault(const QString &key) const
{
    QFile file(defaultsPath());
    const QJsonObject values = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    return values.value(key).toObject().value(QStringLiteral("value"));
}

// The application's defaults file: each value tagged with its type.
QString AppSession::defaultsPath() const
{
    return m_home.filePath(QStringLiteral("xdg_config_home/Tessaryn/defaults.json"));
}

QString AppSession::databasePath() const
{
    return m_home.filePath(QStringLiteral("xdg_data_home/org.tessaryn.Tessaryn/app.sqlite"));
}

QList<QStringList> AppSession::storedRows(const QString &sql, const QStringList &args)
{
    QList<QStringList> rows;
    if (isRunning()) {
        const QJsonObject answer = request({{QStringLiteral("cmd"), QStringLiteral("storedRows")},
                                            {QStringLiteral("sql"), sql},
                                            {QStringLiteral("args"), QJsonArray::fromStringList(args)}});
        if (!answer.value(QStringLiteral("ok")).toBool())
            qWarning("storedRows: %s", qPrintable(answer.value(QStringLiteral("error")).toString()));
        for (const QJsonValue row : answer.value(QStringLiteral("rows")).toArray()) {
            QStringList columns;
            for (const QJsonValue column : row.toArray())
                columns << column.toString();
            rows << columns;
        }
        return rows;
    }
    SQLite::Database database(databasePath().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(database, sql.toStdString());
    for (int index = 0; index < args.size(); ++index)
        query.bind(index + 1, args.at(index).toStdString());
    while (query.executeStep()) {
        QStringList columns;
        for (int column = 0; column < query.getColumnCount(); ++column)
            columns << (query.getColumn(column).isNull() ? QString() : QString::fromStdString(query.getColumn(column).getString()));
        rows << columns;
    }
    return rows;
}

bool AppSession::realInputAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

bool AppSession::xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(withinTheRow(60000)) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QStringList AppSession::pointerMovedTo(const QPoint &to)
{
    QPoint now(-1, -1);
    if (Display *display = XOpenDisplay(nullptr)) {
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned int buttons = 0;
        if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &buttons))
            now = QPoint(x, y);
        XCloseDisplay(display);
    }
    if (now == to)
        return {};
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(to.x()), QString::number(to.y())};
}

bool AppSession::typeText(const QString &text)
{
    // A short pause between keys, as a fast typist: a loaded machine still gets them in order.
    return bindKeysFor(text)
        && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--"), text});
}

bool AppSession::bindKeysFor(const QString &text)
{
    QList<unsigned long> symbols;
    for (const char32_t character : text.toUcs4()) {
        // Latin-1 characters are their own key symbols; the others are offset into the Unicode range.
        if (character >= 0x80)
            symbols << (character < 0x100 ? KeySym(character) : KeySym(0x1000000 + character));
    }
    return bindKeySymbols(symbols);
}

bool AppSession::bindKeys(const QStringList &names)
{
    QList<unsigned long> symbols;
    for (const QString &name : names) {
        const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
        if (symbol == NoSymbol)
            return false;
        symbols << symbol;
    }
    return bindKeySymbols(symbols);
}

bool AppSession::bindKeySymbols(const QList<unsigned long> &symbols)
{
    // xdotool types a key the keyboard map lacks by binding a spare key to it and
    // unbinding it right after the key is up; an application that reads the changed map a
    // moment late finds the key unbound and gets nothing. Each such key is given a free key
    // of its own beforehand, so the map holds still while the keys arrive.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int firstCode = 0;
    int lastCode = 0;
    XDisplayKeycodes(display, &firstCode, &lastCode);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(display, KeyCode(firstCode), lastCode - firstCode + 1, &perCode);
    const int entries = (lastCode - firstCode + 1) * perCode;
    const auto isMapped = [&](KeySym symbol) { return std::find(map, map + entries, symbol) != map + entries; };
    const auto isFree = [&](int code) {
        const KeySym *bound = map + (code - firstCode) * perCode;
        return std::all_of(bound, bound + perCode, [](KeySym symbol) { return symbol == NoSymbol; });
    };
    bool bound = true;
    int code = lastCode;
    for (const unsigned long symbol : symbols) {
        if (isMapped(symbol))
            continue;
        while (code >= firstCode && !isFree(code))
            --code;
        if (code < firstCode) {
            bound = false;
            break;
        }
        KeySym pair[2] = {symbol, symbol};
        XChangeKeyboardMapping(display, code, 2, pair, 1);
        map[(code - firstCode) * perCode] = symbol;
        --code;
    }
    XSync(display, False);
    XFree(map);
    XCloseDisplay(display);
    return bound;
}

bool AppSession::pressKeys(const QStringList &combos)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("--")} + combos);
}

bool AppSession::pressKeysAtOnce(const QStringList &combos)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("--")} + combos);
}

QRect AppSession::locate(const QString &what, const QString &text, int index)
{
    const QJsonObject found = request({{QStringLiteral("cmd"), QStringLiteral("locate")},
                                       {QStringLiteral("what"), what},
                                       {QStringLiteral("text"), text},
                                       {QStringLiteral("index"), index}});
    if (!found.value(QStringLiteral("ok")).toBool())
        return {};
    return QRect(found.value(QStringLiteral("x")).toInt(), found.value(QStringLiteral("y")).toInt(),
                 found.value(QStringLiteral("width")).toInt(), found.value(QStringLiteral("height")).toInt());
}

bool AppSession::uncovered(const QString &windowId)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // A window may go between two questions about it: the answer is then an error, which
    // would otherwise end the process.
    const XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const Window root = DefaultRootWindow(display);
    const auto query = [display](Window window, Window &parent) {
        Window top = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        parent = 0;
        QList<Window> list;
        if (XQueryTree(display, window, &top, &parent, &children, &count) && children) {
            list = QList<Window>(children, children + count);
            XFree(children);
        }
        return list;
    };
    // The window as the root holds it: in the frame a window manager put it in, if any.
    Window frame = Window(windowId.toULong());
    for (Window parent = 0; frame; frame = parent) {
        query(frame, parent);
        if (!parent || parent == root)
            break;
    }
    // The root's children from the bottom of the stack up: none above it may cover it.
    bool shown = false;
    bool covered = false;
    XWindowAttributes mine{};
    if (frame && XGetWindowAttributes(display, frame, &mine) && mine.map_state == IsViewable) {
        const QRect area(mine.x, mine.y, mine.width, mine.height);
        Window none = 0;
        for (const Window child : query(root, none)) {
            XWindowAttributes other{};
            if (child == frame)
                shown = true;
            else if (shown && XGetWindowAttributes(display, child, &other) && other.map_state == IsViewable
                     && !other.override_redirect && area.intersects(QRect(other.x, other.y, other.width, other.height)))
                covered = true;
        }
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return shown && !covered;
}

QPoint AppSession::onScreen(const QPoint &point) const
{
    // The application's coordinates are the screen's divided by its scale factor.
    bool scaled = false;
    const double scale = m_extra.value(QStringLiteral("QT_SCALE_FACTOR")).toDouble(&scaled);
    return scaled && scale > 0 ? QPoint(qRound(point.x() * scale), qRound(point.y() * scale)) : point;
}

bool AppSession::click(const QPoint &point, int count, Qt::MouseButton button, const QStringList &heldKeys)
{
    const QPoint at = onScreen(point);
    const QString buttonNumber = button == Qt::RightButton ? QStringLiteral("3") : button == Qt::MiddleButton ? QStringLiteral("2") : QStringLiteral("1");
    QStringList arguments = pointerMovedTo(at);
    for (const QString &key : heldKeys)
        arguments << QStringLiteral("keydown") << key;
    arguments << QStringLiteral("click") << QStringLiteral("--repeat") << QString::number(count) << QStringLiteral("--delay")
              << QStringLiteral("80") << buttonNumber;
    for (const QString &key : heldKeys)
        arguments << QStringLiteral("keyup") << key;
    return xdotool(arguments);
}

bool AppSession::movePointer(const QPoint &point)
{
    const QPoint to = onScreen(point);
    const QPoint beside = to - QPoint(3, 0);
    return xdotool(pointerMovedTo(beside)
                   + QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(to.x()), QString::number(to.y())});
}

bool AppSession::pressKeysWhileHeldStill(const QStringList &combos)
{
    const qint64 pid = m_process.processId();
    if (pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    const bool sent = pressKeysAtOnce(combos);
    ::kill(pid_t(pid), SIGCONT);
    return sent;
}

bool AppSession::giveKeyboardAndPressKeysWhileHeldStill(const QStringList &combos)
{
    const QString window = state().value(QStringLiteral("windowId")).toString();
    const qint64 pid = m_process.processId();
    if (window.isEmpty() || pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    const bool sent = xdotool(QStringList{QStringLiteral("windowfocus"), window, QStringLiteral("key"), QStringLiteral("--delay"),
                                          QStringLiteral("0"), QStringLiteral("--")}
                              + combos);
    ::kill(pid_t(pid), SIGCONT);
    return sent;
}

bool AppSession::clickAndPressKeysAtOnce(const QPoint &point, const QStringList &combos, const QStringList &heldKeys)
{
    const QPoint at = onScreen(point);
    const qint64 pid = m_process.processId();
    if (pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    QStringList arguments = pointerMovedTo(at);
    for (const QString &key : heldKeys)
        arguments << QStringLiteral("keydown") << key;
    arguments << QStringLiteral("click") << QStringLiteral("1");
    for (const QString &key : heldKeys)
        arguments << QStringLiteral("keyup") << key;
    const bool sent = xdotool(arguments + QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + combos);
    ::kill(pid_t(pid), SIGCONT);
    return sent;
}

bool AppSession::drag(const QPoint &start, const QPoint &end, const std::function<void()> &whileHeld)
{
    const QPoint from = onScreen(start);
    const QPoint to = onScreen(end);
    QStringList arguments = pointerMovedTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    // Several small moves with pauses: the drag starts past its threshold and every widget
    // on the way sees the pointer pass, as under a hand.
    constexpr int steps = 12;
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (to - from) * step / steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove") << QString::number(at.x())
                  << QString::number(at.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.3");
    if (whileHeld) {
        if (!xdotool(arguments))
            return false;
        whileHeld();
        arguments.clear();
    }
    arguments << QStringLiteral("mouseup") << QStringLiteral("1");
    return xdotool(arguments);
}

bool AppSession::dragAndPressKeysAtOnce(const QPoint &from, const QPoint &to, const QStringList &combos)
{
    if (!drag(from, to, [] {}))
        return false;
    const qint64 pid = m_process.processId();
    if (pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    const bool sent = xdotool(QStringList{QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("key"),
                                          QStringLiteral("--delay"), QStringLiteral("0")}
                              + combos);
    ::kill(pid_t(pid), SIGCONT);
    return sent;
}

QString AppSession::editorText()
{
    return request({{QStringLiteral("cmd"), QStringLiteral("editorText")}}).value(QStringLiteral("text")).toString();
}

bool AppSession::waitForEditorText(const QString &contained, int timeoutMs)
{
    return waitUntil([&] { return editorText().contains(contained); }, timeoutMs);
}
