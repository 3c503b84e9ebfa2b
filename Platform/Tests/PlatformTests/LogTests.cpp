#include "PlatformTests.h"

#include "Platform/Log.h"

#include <QTest>

void LogTests::categoryNamesJoinSubsystemAndCategory()
{
    const QLoggingCategory &category = Platform::logCategory(QStringLiteral("Markloom"), QStringLiteral("lifecycle"));
    QCOMPARE(QByteArray(category.categoryName()), QByteArray("Markloom.lifecycle"));
    // The same name gives the same category object, so callers may keep references.
    QCOMPARE(&Platform::logCategory(QStringLiteral("Markloom"), QStringLiteral("lifecycle")), &category);
    Platform::Logger logger(QStringLiteral("Markloom"), QStringLiteral("lifecycle"));
    QTest::ignoreMessage(QtWarningMsg, "editor error: boom");
    logger.error(QStringLiteral("editor error: boom"));
}
