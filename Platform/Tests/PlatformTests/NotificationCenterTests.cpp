/*
 * Posts notifications by name through the default center and records in one string list which
 * observers ran and with what sender. The first round shows that a name reaches its own observers
 * in the order they were added. The second shows that destroying the context and disconnecting by
 * hand each end an observer, while another name on the surviving context still gets through.
 */
#include "PlatformTests.h"

#include "Platform/NotificationCenter.h"

#include <QTest>

#include <memory>

using Platform::NotificationCenter;

void NotificationCenterTests::observersHearTheirNameWhileTheirContextLives()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QStringList heard;
    // Held by pointer so that this context can be destroyed halfway through the test.
    auto first = std::make_unique<QObject>();
    QObject second;
    center.addObserver(QStringLiteral("editorOverlayDidShow"), first.get(), [&](QObject *object) {
        heard << (QStringLiteral("first:") + (object ? object->objectName() : QStringLiteral("none")));
    });
    const QMetaObject::Connection connection = center.addObserver(QStringLiteral("editorOverlayDidShow"), &second,
                                                                  [&](QObject *) { heard << QStringLiteral("second"); });
    center.addObserver(QStringLiteral("AppDelegate.appWillSaveAll"), &second, [&](QObject *) { heard << QStringLiteral("save all"); });

    QObject sender;
    sender.setObjectName(QStringLiteral("overlay"));
    center.post(QStringLiteral("editorOverlayDidShow"), &sender);
    QCOMPARE(heard, (QStringList{QStringLiteral("first:overlay"), QStringLiteral("second")}));

    heard.clear();
    first.reset();
    QObject::disconnect(connection);
    center.post(QStringLiteral("editorOverlayDidShow"));
    center.post(QStringLiteral("AppDelegate.appWillSaveAll"));
    QCOMPARE(heard, QStringList{QStringLiteral("save all")});
}
