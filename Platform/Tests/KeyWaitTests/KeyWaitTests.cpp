// The waits for the keyboard below Qt (WindowSystemKeys) and the window system's clock the
// keys are stamped on (KeyClock), with real keys: xdotool types them on the X server the
// test runs on, while the test holds the event loop still, as a busy application reads them.
#include "Platform/KeyClock.h"
#include "Platform/WindowSystemKeys.h"

#include "TestSupport/Prerequisite.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

bool realKeysAvailable()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// Typed while the event loop stands still: the application reads them all at once.
bool typeAtOnce(const QStringList &keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + keys) == 0;
}

// A window with a field that has the keyboard once the window has it.
struct Window {
    Window(const QString &name, QPoint at)
    {
        widget.setObjectName(name);
        widget.setGeometry(QRect(at, QSize(300, 120)));
        field = new QLineEdit(&widget);
        field->setGeometry(10, 10, 200, 30);
    }
    bool showActive()
    {
        widget.show();
        widget.activateWindow();
        field->setFocus();
        return QTest::qWaitForWindowActive(&widget);
    }
    QWidget widget;
    QLineEdit *field = nullptr;
};

} // namespace

class KeyWaitTests : public QObject {
    Q_OBJECT
private slots:
    void theWindowSystemsClockIsReadFromTheKeysThatCameSoonest();
    void aCommandTypedRightBehindANewWindowRunsThere();
    void aWaitForAWindowEndsWhenItIsHiddenOrAtAClick_data();
    void aWaitForAWindowEndsWhenItIsHiddenOrAtAClick();
};

void KeyWaitTests::theWindowSystemsClockIsReadFromTheKeysThatCameSoonest()
{
    Platform::KeyClock clock;
    QCOMPARE(clock.lastPress(), std::nullopt);
    // Stamped 5000 and read at 1000: the window system's clock is 4000 ahead.
    clock.pressRead(5000, 1000);
    QCOMPARE(clock.pressedAt(5200), qint64(1200));
    QCOMPARE(clock.lastPress(), std::optional<qint64>(1000));
    // A key read late (a busy moment) tells nothing new: it was pressed before it was read.
    clock.pressRead(5100, 1300);
    QCOMPARE(clock.pressedAt(5200), qint64(1200));
    QCOMPARE(clock.lastPress(), std::optional<qint64>(1100));
    // One read sooner after it was pressed tells better.
    clock.pressRead(5410, 1400);
    QCOMPARE(clock.pressedAt(5200), qint64(1190));
    // A key without a stamp was pressed when it was read.
    QCOMPARE(clock.pressedAt(0, 2000), qint64(2000));
    // Stamps that go back come from a clock started anew.
    clock.pressRead(40, 3000);
    QCOMPARE(clock.pressedAt(50), qint64(3010));
}

// New Window as a command runs it: what is typed right behind it (read by Qt in the same
// moment, for the window left) is the new window's, a command among it too.
void KeyWaitTests::aCommandTypedRightBehindANewWindowRunsThere()
{
    REQUIRE_PREREQUISITE(realKeysAvailable(), "the X11 platform and xdotool");
    Window first(QStringLiteral("first"), {40, 40});
    Window second(QStringLiteral("second"), {400, 300});
    int runInFirst = 0;
    int runInSecond = 0;
    auto *newWindow = new QAction(&first.widget);
    newWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    first.widget.addAction(newWindow);
    auto *paletteInFirst = new QAction(&first.widget);
    paletteInFirst->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    first.widget.addAction(paletteInFirst);
    connect(paletteInFirst, &QAction::triggered, this, [&] { ++runInFirst; });
    auto *paletteInSecond = new QAction(&second.widget);
    paletteInSecond->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    second.widget.addAction(paletteInSecond);
    connect(paletteInSecond, &QAction::triggered, this, [&] { ++runInSecond; });
    Platform::WindowSystemKeys &keys = Platform::WindowSystemKeys::instance();
    // As the application opens a window: made, handed the keys, then shown a moment later.
    connect(newWindow, &QAction::triggered, this, [&] {
        keys.hold(QGuiApplication::focusWindow());
        second.widget.winId();
        keys.handTo(second.widget.windowHandle());
        QTimer::singleShot(0, this, [&] { second.showActive(); });
    });
    QVERIFY(first.showActive());
    QVERIFY(typeAtOnce({QStringLiteral("ctrl+n"), QStringLiteral("ctrl+p"), QStringLiteral("a"), QStringLiteral("b")}));
    QTRY_COMPARE(second.field->text(), QStringLiteral("ab"));
    QCOMPARE(runInSecond, 1);
    QCOMPARE(runInFirst, 0);
    QCOMPARE(first.field->text(), QString());
    QVERIFY(!keys.isHolding());
}

void KeyWaitTests::aWaitForAWindowEndsWhenItIsHiddenOrAtAClick_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("the window hidden before it had the keyboard") << "hidden";
    QTest::newRow("a click in the window that has it") << "click";
    QTest::newRow("another of the application's windows given the keyboard") << "other";
}

// The keyboard on its way to a window that never takes it: the wait ends as the window is
// hidden, as the user clicks elsewhere, or as the window system gives the keyboard to another
// of the application's windows (a window manager chose it), and what was typed meanwhile goes
// where the keys go then, in order, before what is typed after.
void KeyWaitTests::aWaitForAWindowEndsWhenItIsHiddenOrAtAClick()
{
    QFETCH(QString, end);
    REQUIRE_PREREQUISITE(realKeysAvailable(), "the X11 platform and xdotool");
    Window first(QStringLiteral("first"), {40, 40});
    Window never(QStringLiteral("never"), {400, 300});
    Window other(QStringLiteral("other"), {40, 300});
    QVERIFY(first.showActive());
    never.widget.setAttribute(Qt::WA_ShowWithoutActivating);
    never.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&never.widget));
    Platform::WindowSystemKeys &keys = Platform::WindowSystemKeys::instance();
    keys.hold();
    keys.handTo(never.widget.windowHandle());
    QVERIFY(typeAtOnce({QStringLiteral("a"), QStringLiteral("b")}));
    QTest::qWait(0);
    QVERIFY(keys.isHolding());
    Window *typedAt = &first;
    if (end == QLatin1String("click")) {
        const QPoint at = first.widget.mapToGlobal(first.field->geometry().center());
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                                               QStringLiteral("click"), QStringLiteral("1")}), 0);
    } else if (end == QLatin1String("other")) {
        typedAt = &other;
        QVERIFY(other.showActive());
    } else {
        never.widget.hide();
    }
    QTRY_VERIFY(!keys.isHolding());
    QVERIFY(typeAtOnce({QStringLiteral("c")}));
    QTRY_COMPARE(typedAt->field->text(), QStringLiteral("abc"));
    QCOMPARE(never.field->text(), QString());
}

QTEST_MAIN(KeyWaitTests)
#include "KeyWaitTests.moc"
