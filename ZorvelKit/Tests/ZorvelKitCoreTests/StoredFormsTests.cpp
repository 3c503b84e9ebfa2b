/*
 * Checks the text form of UUIDs and the number form of dates, each by fixed values and by
 * converting there and back. Both conversions have to return exactly the value they started from.
 */
#include "ZorvelKitCoreTests.h"

#include "ZorvelKitCore/ReferenceDate.h"
#include "ZorvelKitCore/UUIDText.h"

#include <QTest>

using namespace Zorvel;

void StoredFormsTests::uuidTextIsUpperCaseHyphenated()
{
    const QUuid uuid = QUuid::fromString(u"{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
    QCOMPARE(UUIDText::format(uuid), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    const QUuid fresh = QUuid::createUuid();
    QCOMPARE(UUIDText::parse(UUIDText::format(fresh)), std::optional<QUuid>(fresh));
}

void StoredFormsTests::uuidParseIsStrict_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("upper") << "6F9619FF-8B86-D011-B42D-00C04FC964FF" << true;
    QTest::newRow("lower") << "6f9619ff-8b86-d011-b42d-00c04fc964ff" << true;
    QTest::newRow("nil") << "00000000-0000-0000-0000-000000000000" << true;
    // QUuid::fromString accepts braces, so parsing has to be stricter than that function.
    QTest::newRow("braces") << "{6F9619FF-8B86-D011-B42D-00C04FC964FF}" << false;
    QTest::newRow("no hyphens") << "6F9619FF8B86D011B42D00C04FC964FF" << false;
    // The blank replaces the last digit, which keeps the length at 36, so a check of the length
    // alone would not reject it. The row with the moved hyphen works the same way.
    QTest::newRow("blank") << " 6F9619FF-8B86-D011-B42D-00C04FC964F" << false;
    QTest::newRow("hyphen moved") << "6F9619F-F8B86-D011-B42D-00C04FC964FF" << false;
    QTest::newRow("non-hex") << "6F9619FG-8B86-D011-B42D-00C04FC964FF" << false;
    QTest::newRow("empty") << "" << false;
}

void StoredFormsTests::uuidParseIsStrict()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(UUIDText::parse(text).has_value(), valid);
}

void StoredFormsTests::referenceDateRoundTrips()
{
    const QDateTime start(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    QCOMPARE(ReferenceDate::seconds(start), 0.0);
    // 1970 lies 11323 days before the start of 2001, and 11323 times 86400 is 978307200 seconds,
    // hence the negative value.
    QCOMPARE(ReferenceDate::seconds(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), -978307200.0);
    const QDateTime later(QDate(2024, 5, 6), QTime(7, 8, 9, 250), Qt::UTC);
    // The 250 milliseconds check that fractions of a second survive the conversion to a
    // floating-point number.
    QCOMPARE(ReferenceDate::dateTime(ReferenceDate::seconds(later)), later);
    QCOMPARE(ReferenceDate::dateTime(1.5), start.addMSecs(1500));
}
