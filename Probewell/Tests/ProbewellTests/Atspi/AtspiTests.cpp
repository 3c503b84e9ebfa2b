/*
 * Runs the accessibility walker against a separate target process and checks the trees, paths and
 * actions it reports. main() first relaunches the program under dbus-run-session; there
 * initTestCase() starts the target on a virtual display, reads its process id from its output and
 * waits until its tree shows. The walker answers through callbacks, which awaitResult() turns into
 * blocking calls by running the event loop. The tests share the one target, its id and its
 * collected output.
 */
#include "Probewell/AXTreeWalker.h"
#include "TestSupport/Prerequisite.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Probewell;

namespace {

// Empty on the first run, "1" inside the private bus and "0" when no bus could start. main()
// relaunches only while it is empty, which keeps the relaunched program from starting yet another.
const char *privateBusVariable = "PROBEWELL_PRIVATE_BUS";
// Path of a file the relaunched program creates, by which the first run learns that the bus runner
// got as far as running it.
const char *startedMarkerVariable = "PROBEWELL_BUS_STARTED_MARKER";

// Runs the event loop until `done` holds, or the time is up.
template <typename Condition>
bool waitFor(Condition done, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    // Asked once more, because the condition may have come true during the last wait.
    return done();
}

// Passes `start` a callback that stores the answer, and waits up to 30 seconds for it. An empty
// result means that no answer came; where Result is itself an optional, this stays distinct from
// an answer that holds nothing.
template <typename Result, typename Start>
std::optional<Result> awaitResult(Start start, QObject *context)
{
    std::optional<Result> result;
    start(context, [&result](const Result &value) { result = value; });
    waitFor([&] { return result.has_value(); }, 30000);
    return result;
}

// Searches depth first, each node before its children, so the first match in tree order wins;
// nullptr when there is none. A node without a list of children counts as a leaf.
const AXNode *findNode(const QList<AXNode> &nodes, const std::function<bool(const AXNode &)> &matches)
{
    for (const AXNode &node : nodes) {
        if (matches(node))
            return &node;
        if (node.children()) {
            if (const AXNode *found = findNode(*node.children(), matches))
                return found;
        }
    }
    return nullptr;
}

const AXNode *titled(const QList<AXNode> &nodes, const QString &title)
{
    return findNode(nodes, [&](const AXNode &node) { return node.title() == title; });
}

} // namespace

// The walker against a small widget application under Xvfb, both on a
// private session bus whose accessibility is switched on.
class AtspiTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void walksTheTargetsWindows();
    void depthLimitKeepsTheTopLevel_data();
    void depthLimitKeepsTheTopLevel();
    void resolvesPaths_data();
    void resolvesPaths();
    void performsActions();
    void unknownProcessGivesNothing();

private:
    // A pid of 0 stands for the target application.
    QList<AXNode> walk(qint64 maxDepth, qint32 pid = 0);
    std::optional<AXElement> element(const QString &path);

    QProcess m_target;
    // Everything the target has printed so far, standard error included. It is only appended to,
    // so a word that has arrived can still be found later.
    QByteArray m_targetOutput;
    qint32 m_pid = 0;
};

QList<AXNode> AtspiTests::walk(qint64 maxDepth, qint32 pid)
{
    const auto nodes = awaitResult<QList<AXNode>>(
        [&](QObject *context, auto done) { AXTreeWalker::walk(pid ? pid : m_pid, maxDepth, context, done); }, this);
    // No answer in time and an answer without nodes both end as an empty list.
    return nodes.value_or(QList<AXNode>{});
}

std::optional<AXElement> AtspiTests::element(const QString &path)
{
    const auto found = awaitResult<std::optional<AXElement>>(
        [&](QObject *context, auto done) { AXTreeWalker::element(path, context, done); }, this);
    // Folds two levels into one: no answer in time and an answer without an element both give an
    // empty optional.
    return found.value_or(std::nullopt);
}

void AtspiTests::initTestCase()
{
    // Checked before requestAccess(), which would otherwise act on the session bus the program was
    // started in.
    REQUIRE_PREREQUISITE(qEnvironmentVariable(privateBusVariable) == QLatin1String("1"),
                         "No private session bus could start (dbus-run-session missing or failing): the walker tests need one.");
    AXTreeWalker::requestAccess();
    REQUIRE_PREREQUISITE(AXTreeWalker::isTrusted(), "The accessibility bus does not start on the private session bus (at-spi2-core missing?).");
    const QString withVirtualDisplay = QStringLiteral(PROBEWELL_WITH_VIRTUAL_DISPLAY);
    REQUIRE_PREREQUISITE(!withVirtualDisplay.isEmpty(), "Xvfb or xauth is not installed: the target application needs an X server.");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Fixes the platform so that the target opens its window on the virtual X server, whatever the
    // environment asks for. The variable after it makes Qt publish its accessibility tree without
    // waiting for an assistive tool.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    m_target.setProcessEnvironment(environment);
    m_target.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_target, &QProcess::readyRead, this, [this] { m_targetOutput += m_target.readAll(); });
    m_target.start(withVirtualDisplay, {QStringLiteral("-s"), QStringLiteral("-screen 0 800x600x24"),
                                        QStringLiteral(PROBEWELL_TARGET_APP)});
    const bool ready = waitFor([&] { return m_targetOutput.contains("ready "); }, 30000);
    REQUIRE_PREREQUISITE(ready, QStringLiteral("The target application did not start under Xvfb: ") + QString::fromUtf8(m_targetOutput));
    // Skips the six characters of "ready ": from "ready 4321" and a line end, the part up to the
    // line end gives 4321.
    const QByteArray afterReady = m_targetOutput.mid(m_targetOutput.indexOf("ready ") + 6);
    m_pid = afterReady.left(afterReady.indexOf('\n')).trimmed().toInt();
    QVERIFY(m_pid > 0);
    // The application appears on the bus a moment after its window shows.
    QVERIFY2(waitFor([&] { return titled(walk(20), QStringLiteral("Press Me")) != nullptr; }, 20000),
        "The target application's tree never appeared on the accessibility bus.");
}

void AtspiTests::cleanupTestCase()
{
    if (m_target.state() == QProcess::NotRunning)
        return;
    // The target quits by itself when its standard input ends; kill() is left for one still
    // running after ten seconds.
    m_target.closeWriteChannel();
    if (!m_target.waitForFinished(10000))
        m_target.kill();
}

void AtspiTests::walksTheTargetsWindows()
{
    const QList<AXNode> nodes = walk(20);
    const AXNode *window = titled(nodes, QStringLiteral("Probe Target"));
    QVERIFY(window);
    QCOMPARE(window->role(), QStringLiteral("AXWindow"));
    // An id is a path of the process id and the child indexes, joined by hyphens. This is why the
    // button's id further down must begin with its window's id.
    QVERIFY(window->id().startsWith(QString::number(m_pid) + QLatin1Char('-')));
    QVERIFY(window->frame().width() > 0 && window->frame().height() > 0);

    const AXNode *button = titled(nodes, QStringLiteral("Press Me"));
    QVERIFY(button);
    QCOMPARE(button->role(), QStringLiteral("AXButton"));
    QCOMPARE(button->displayLabel(), QStringLiteral("AXButton: \"Press Me\""));
    QVERIFY(button->frame().width() > 0);
    QVERIFY(window->frame().contains(button->frame().center()));
    QVERIFY(button->id().startsWith(window->id() + QLatin1Char('-')));

    const AXNode *field = titled(nodes, QStringLiteral("Long Field"));
    QVERIFY(field);
    // The target fills this field with 250 characters, so a value of 100 shows that the walker
    // shortens long text.
    QCOMPARE(field->value(), std::optional<QString>(QString(100, QLatin1Char('x'))));
    const AXNode *slider = titled(nodes, QStringLiteral("Level"));
    QVERIFY(slider);
    QCOMPARE(slider->role(), QStringLiteral("AXSlider"));
    // The target sets the slider to 40, yet its node is expected to carry no value.
    QVERIFY(!slider->value());

    // Every walked list is the element's whole list of children.
    QVERIFY(!findNode(nodes, [](const AXNode &node) {
        // Matches a node that breaks the rule: a list of children whose size differs from the
        // count, or, without a list, a negative count.
        return node.children() ? node.children()->size() != node.childCount() : node.childCount() < 0;
    }));
}

void AtspiTests::depthLimitKeepsTheTopLevel_data()
{
    QTest::addColumn<qint64>("maxDepth");
    // Zero and one are expected to give the same result: top-level nodes without lists of
    // children.
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("one") << qint64(1);
}

void AtspiTests::depthLimitKeepsTheTopLevel()
{
    QFETCH(qint64, maxDepth);
    const QList<AXNode> nodes = walk(maxDepth);
    QVERIFY(!nodes.isEmpty());
    for (const AXNode &node : nodes)
        QVERIFY(!node.children());
    // A positive count shows that there are children which the limit held back.
    QVERIFY(std::any_of(nodes.cbegin(), nodes.cend(), [](const AXNode &node) { return node.childCount() > 0; }));
}

void AtspiTests::resolvesPaths_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("found");
    QTest::newRow("process alone") << "" << true;
    QTest::newRow("first window") << "-0" << true;
    QTest::newRow("index past the end") << "-999" << false;
    // A piece that is not a number does not make the path fail, whereas an index past the end
    // does.
    QTest::newRow("piece that is not a number") << "-x-0" << true;
    QTest::newRow("past the end below") << "-0-999" << false;
}

void AtspiTests::resolvesPaths()
{
    QFETCH(QString, suffix);
    QFETCH(bool, found);
    QCOMPARE(element(QString::number(m_pid) + suffix).has_value(), found);
}

void AtspiTests::performsActions()
{
    const AXNode *button = titled(walk(20), QStringLiteral("Press Me"));
    QVERIFY(button);
    const std::optional<AXElement> live = element(button->id());
    QVERIFY(live);

    const auto actions = awaitResult<QStringList>(
        [&](QObject *context, auto done) { AXTreeWalker::actions(*live, context, done); }, this);
    QVERIFY(actions);
    QVERIFY2(actions->contains(QStringLiteral("Press")), qPrintable(actions->join(QLatin1Char(','))));
    const auto description = awaitResult<std::optional<QString>>(
        [&](QObject *context, auto done) { AXTreeWalker::actionDescription(*live, QStringLiteral("Press"), context, done); },
        this);
    // The outer optional tells that an answer came, the inner one that the action has a
    // description. For "Fly" the answer must come and be empty.
    QVERIFY(description && description->has_value());
    const auto missing = awaitResult<std::optional<QString>>(
        [&](QObject *context, auto done) { AXTreeWalker::actionDescription(*live, QStringLiteral("Fly"), context, done); },
        this);
    QVERIFY(missing && !missing->has_value());

    const auto pressed = awaitResult<bool>(
        [&](QObject *context, auto done) { AXTreeWalker::perform(QStringLiteral("Press"), *live, context, done); }, this);
    QCOMPARE(pressed, std::optional<bool>(true));
    // The target's own output proves that the press reached the button; it travels through a pipe
    // and may arrive after the walker's answer.
    QVERIFY(waitFor([&] { return m_targetOutput.contains("clicked"); }));
    const auto flown = awaitResult<bool>(
        [&](QObject *context, auto done) { AXTreeWalker::perform(QStringLiteral("Fly"), *live, context, done); }, this);
    QCOMPARE(flown, std::optional<bool>(false));
}

void AtspiTests::unknownProcessGivesNothing()
{
    // Fits a qint32, whose largest value is 2147483647, but lies far above the process ids Linux
    // hands out.
    constexpr qint32 noSuchProcess = 2147483000;
    QVERIFY(walk(20, noSuchProcess).isEmpty());
    QVERIFY(!element(QString::number(noSuchProcess) + QStringLiteral("-0")));
}

int main(int argc, char **argv)
{
    // The tests switch the session's accessibility on: they run inside a
    // session bus of their own, never the user's.
    if (qEnvironmentVariableIsEmpty(privateBusVariable)) {
        // Without the runner the variable stays unset, and initTestCase() then finds its first
        // prerequisite missing, just as with "0".
        const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        // Removes its folder when it goes out of scope, so it has to outlive the check for the
        // marker.
        QTemporaryDir markerFolder;
        if (!runner.isEmpty() && markerFolder.isValid()) {
            const QString marker = markerFolder.filePath(QStringLiteral("started"));
            QStringList arguments{QStringLiteral("--")};
            for (int i = 0; i < argc; ++i)
                arguments << QString::fromLocal8Bit(argv[i]);
            // Both variables are set in this process because the child inherits its environment.
            qputenv(privateBusVariable, "1");
            qputenv(startedMarkerVariable, marker.toLocal8Bit());
            // The status alone cannot tell a failed test from a bus that never started; the marker
            // can.
            const int status = QProcess::execute(runner, arguments);
            if (QFile::exists(marker))
                return status;
            // No bus could start: run here, where every test skips.
            qputenv(privateBusVariable, "0");
            qunsetenv(startedMarkerVariable);
        }
    }
    // Taken in the relaunched program: the file's existence is the whole message, so nothing is
    // written to it.
    if (const QByteArray marker = qgetenv(startedMarkerVariable); !marker.isEmpty()) {
        QFile started(QString::fromLocal8Bit(marker));
        started.open(QIODevice::WriteOnly);
    }
    QApplication app(argc, argv);
    AtspiTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "AtspiTests.moc"
