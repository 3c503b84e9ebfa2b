/*
 * Checks the arithmetic of the workspace switcher without building a widget: how many chips fit a
 * width, which workspaces are shown or hidden, where a dragged chip lands and what order results.
 * The inputs flow as in use, from capacity to split, and from split to reorderedIDs. Workspaces
 * are single letters, so a list of them reads as a word such as "ABC". The expected numbers follow
 * from a slot 28 wide: half a slot, 14, decides when a chip changes place.
 */
#include "WorkspaceTests.h"

#include "ZorvelWorkspace/Switcher/SwitcherLayout.h"

#include <QTest>

using namespace Zorvel;

namespace {

// Workspaces named by single letters, with ids derived from the letters.
QUuid idOf(QChar letter) { return QUuid(0x1000u + letter.unicode(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); }
QList<Space> spaces(const QString &letters)
{
    QList<Space> result;
    for (const QChar letter : letters)
        result.append(Space{idOf(letter), QString(letter), Space::defaultIcon(), {}});
    return result;
}
QString letters(const QList<Space> &list)
{
    QString result;
    for (const Space &space : list)
        result += space.name;
    return result;
}
QString letters(const QList<QUuid> &ids)
{
    QString result;
    // Undoes idOf: taking 0x1000 off the first field of the id gives back the letter's code.
    for (const QUuid &id : ids)
        result += QChar(char16_t(id.data1 - 0x1000u));
    return result;
}

} // namespace

void SwitcherTests::capacity_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("capacity");
    // The width is less than the 82 taken by the fixed parts, yet the capacity does not fall below
    // 1.
    QTest::newRow("below the fixed parts") << 60.0 << 1;
    // Beyond the 82, 55.9 holds one whole slot of 28, as two need 56; a part of a slot does not
    // count.
    QTest::newRow("one slot short of two") << 82.0 + 55.9 << 1;
    QTest::newRow("exactly two") << 82.0 + 56 << 2;
    // 250 less 82 leaves 168, which is exactly six slots of 28.
    QTest::newRow("sidebar width") << 250.0 << 6;
}

void SwitcherTests::capacity()
{
    QFETCH(double, width);
    QTEST(SwitcherLayout::capacity(width), "capacity");
}

void SwitcherTests::split_data()
{
    QTest::addColumn<QString>("spaces");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QChar>("active");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hidden");

    // With no overflow needed, all the capacity goes to workspaces.
    QTest::newRow("all fit exactly") << "ABC" << 3 << QChar('A') << "ABC" << "";
    QTest::newRow("capacity one, two workspaces") << "AB" << 1 << QChar('A') << "A" << "B";
    // Five do not fit in three, so one slot goes to the overflow and A and B would be shown. The
    // active D changes places with B, which gives AD shown and CBE hidden, with B where D had
    // been.
    QTest::newRow("active hidden takes the last chip") << "ABCDE" << 3 << QChar('D') << "AD" << "CBE";
    QTest::newRow("active shown stays") << "ABCDE" << 3 << QChar('B') << "AB" << "CDE";
    // One chip is shown even at capacity one. C changes places with A, leaving B and A hidden.
    QTest::newRow("capacity one, active hidden") << "ABC" << 1 << QChar('C') << "C" << "BA";
}

void SwitcherTests::split()
{
    QFETCH(QString, spaces);
    QFETCH(int, capacity);
    QFETCH(QChar, active);
    // The fetched string hides the helper of the same name, so the helper needs the leading
    // colons.
    const SwitcherLayout::Split result = SwitcherLayout::split(::spaces(spaces), capacity, idOf(active));
    QTEST(letters(result.shown), "shown");
    QTEST(letters(result.hidden), "hidden");
}

void SwitcherTests::dragTargetsAndOffsets_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QPointF>("translation");
    QTest::addColumn<int>("target");   // -1: lifted out
    QTest::addColumn<QList<double>>("offsets");   // horizontal offsets of the four chips

    // 13.9 is just under half of a 28 slot, so the target stays 1 and only the dragged chip is
    // offset.
    QTest::newRow("13.9 keeps the slot") << 1 << QPointF(13.9, 0) << 1 << QList<double>{0, 13.9, 0, 0};
    // Half a slot is enough to change place: the chip at 2 shifts left by 28 to fill the slot
    // being left.
    QTest::newRow("14 moves one right") << 1 << QPointF(14, 0) << 2 << QList<double>{0, 14, -28, 0};
    // The half counts the same way to the left, so -14 gives slot 0 and its chip shifts right by
    // 28.
    QTest::newRow("-14 moves one left") << 1 << QPointF(-14, 0) << 0 << QList<double>{28, -14, 0, 0};
    QTest::newRow("past the end stops at the last") << 0 << QPointF(500, 0) << 3 << QList<double>{500, -28, -28, -28};
    QTest::newRow("past the start stops at the first") << 3 << QPointF(-500, 0) << 0 << QList<double>{28, 28, 28, -500};
    QTest::newRow("exactly 24 down is not lifted") << 1 << QPointF(0, 24) << 1 << QList<double>{0, 0, 0, 0};
    // The lifted chip leaves a gap of 28 that closes from both sides: the chip before it moves 14
    // right and those after it 14 left. Its own offset is 0 because the pointer moved only
    // downwards.
    QTest::newRow("beyond 24 is lifted") << 1 << QPointF(0, 24.5) << -1 << QList<double>{14, 0, -14, -14};
}

void SwitcherTests::dragTargetsAndOffsets()
{
    QFETCH(int, source);
    QFETCH(QPointF, translation);
    QFETCH(int, target);
    QFETCH(QList<double>, offsets);
    const QList<Space> shown = spaces("ABCD");
    const SwitcherLayout::Target computed = SwitcherLayout::dragTarget(source, translation, int(shown.size()));
    // A target that holds no slot number means lifted out, which the table writes as -1.
    QCOMPARE(std::holds_alternative<int>(computed) ? std::get<int>(computed) : -1, target);

    const std::optional<SwitcherLayout::Reorder> drag =
        SwitcherLayout::Reorder{shown[source].id, source, computed, translation};
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(SwitcherLayout::offset(drag, shown[i].id, i).x(), offsets[i]);
    // The overflow part comes after the chips, so it closes up by 14 like those behind the gap.
    QCOMPARE(SwitcherLayout::overflowOffset(drag), target < 0 ? -14.0 : 0.0);
    QVERIFY(!SwitcherLayout::dragAnimation(drag, shown[source].id));   // the dragged chip follows the pointer
    QCOMPARE(SwitcherLayout::offset(std::nullopt, shown[0].id, 0), QPointF());
}

void SwitcherTests::reorderedIDs_data()
{
    QTest::addColumn<QString>("spaces");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QChar>("active");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("order");

    // The destination counts places after the chip is taken out: ABCD without A is BCD, and A put
    // in at 2 gives BCAD.
    QTest::newRow("move right") << "ABCD" << 4 << QChar('A') << 0 << 2 << "BCAD";
    QTest::newRow("move to the end") << "ABCD" << 4 << QChar('A') << 1 << 3 << "ACDB";
    // The split shows AD and hides CBE. Moving D to the front gives DA, and the hidden ones follow
    // in their split order, not in the original order.
    QTest::newRow("with a swapped-in active workspace") << "ABCDE" << 3 << QChar('D') << 1 << 0 << "DACBE";
}

void SwitcherTests::reorderedIDs()
{
    QFETCH(QString, spaces);
    QFETCH(int, capacity);
    QFETCH(QChar, active);
    QFETCH(int, source);
    QFETCH(int, destination);
    const SwitcherLayout::Split split = SwitcherLayout::split(::spaces(spaces), capacity, idOf(active));
    QTEST(letters(SwitcherLayout::reorderedIDs(split.shown, split.hidden, source, destination)), "order");
}

void SwitcherTests::renameCommitsTrimmedNames_data()
{
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("committed");   // empty: the name stays
    QTest::newRow("trimmed") << "  Notes \n" << "Notes";
    QTest::newRow("spaces only") << "   " << "";
    QTest::newRow("empty") << "" << "";
}

void SwitcherTests::renameCommitsTrimmedNames()
{
    QFETCH(QString, draft);
    // A missing result becomes an empty string, so one column covers both a new name and a refused
    // one.
    QTEST(SwitcherLayout::committedName(draft).value_or(QString()), "committed");
}
