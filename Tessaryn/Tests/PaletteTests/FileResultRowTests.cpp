/*
 * Checks how a scored file becomes a picker row: its icon symbol, highlighted name, tag, folder
 * line, height and painted selection. The table-driven tests come in pairs, where a _data slot
 * fills rows and the slot it is named after fetches the columns by name and compares. Rows are
 * built through scored(), and marked() folds a name and its highlight runs into one string, so
 * expected values stay readable in the tables.
 */
#include "PaletteTests.h"

#include "UI/FilePicker/FileResultRow.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Tessaryn;

namespace {

const QSet<QString> kMarkdownHidden{QStringLiteral("md"), QStringLiteral("markdown")};

// The score is a constant 1.0, since these tests look at single rows and never rank one against
// another.
ScoredFile scored(const QString &path, QList<int> matched = {}, QString folder = {}, bool recent = false)
{
    return ScoredFile{QUrl::fromLocalFile(path), 1.0, std::move(matched), std::move(folder), recent};
}

// The name as drawn: plain when no run is set; else "~" (dimmed) with bold runs in [].
QString marked(const ResultRowContent &content)
{
    if (content.nameRuns.isEmpty())
        return content.name;
    // From here the text is built from the runs alone, so unmatched stretches need runs too: a gap
    // between runs would lose characters and fail the comparison.
    QString text = QStringLiteral("~");
    for (const auto &run : content.nameRuns) {
        const QString part = content.name.mid(run.start, run.length);
        text += run.matched ? '[' + part + ']' : part;
    }
    return text;
}

} // namespace

// Upper and mixed case suffixes must give the same symbol as lower case ones; an unlisted suffix
// and a missing one both end at "doc".
void FileResultRowTests::fileIcon_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("md") << "plan.md" << "doc.text";
    QTest::newRow("MD") << "PLAN.MD" << "doc.text";
    QTest::newRow("Markdown") << "notes.Markdown" << "doc.text";
    QTest::newRow("txt") << "a.txt" << "doc.plaintext";
    QTest::newRow("TXT") << "a.TXT" << "doc.plaintext";
    QTest::newRow("other") << "photo.png" << "doc";
    QTest::newRow("no extension") << "Makefile" << "doc";
}

void FileResultRowTests::fileIcon()
{
    QFETCH(QString, name);
    QFETCH(QString, symbol);
    QCOMPARE(FileResultRow::fileIcon(name), symbol);
}

void FileResultRowTests::highlightedName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<int>>("matched");
    QTest::addColumn<bool>("hideMarkdown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty query: full strength") << "/r/plan.md" << QList<int>{} << false << "plan.md";
    QTest::newRow("name matches") << "/r/plan.md" << QList<int>{0, 1, 3} << false << "~[pl]a[n].md";
    // The name has indices 0 to 6, so 8 and 9 lie past it: nothing is bold, yet the match still
    // dims the name.
    QTest::newRow("folder-only match dims all") << "/r/plan.md" << QList<int>{8, 9} << false << "~plan.md";
    QTest::newRow("hidden extension") << "/r/plan.md" << QList<int>{0} << true << "~[p]lan";
    // Indices 4 to 6 are ".md", which is hidden here, so no matched run is left.
    QTest::newRow("match on hidden dot dropped") << "/r/plan.md" << QList<int>{4, 5, 6} << true << "~plan";
    QTest::newRow("other extension kept") << "/r/a.txt" << QList<int>{2} << true << "~a.[t]xt";
    // Indices count grapheme clusters: "e" plus its combining accent is 0, "t" is 1. Counting
    // UTF-16 units would put index 1 on the accent instead.
    QTest::newRow("clusters count once") << QString::fromUtf8("/r/e\xcc\x81t\xc3\xa9.md") << QList<int>{1}
                                         << true << QString::fromUtf8("~e\xcc\x81[t]\xc3\xa9");
}

void FileResultRowTests::highlightedName()
{
    QFETCH(QString, path);
    QFETCH(QList<int>, matched);
    QFETCH(bool, hideMarkdown);
    QFETCH(QString, expected);
    const FileResultRow row(scored(path, matched), false, FileResultSize::regular, true, Qt::blue);
    QCOMPARE(marked(row.content(hideMarkdown ? kMarkdownHidden : QSet<QString>{})), expected);
}

// The tag needs all three flags, and each failing row turns off just one, so a dropped condition
// shows up by name.
void FileResultRowTests::recentTag_data()
{
    QTest::addColumn<bool>("recent");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("shown");
    QTest::newRow("recent, selected, allowed") << true << true << true << true;
    QTest::newRow("not selected") << true << false << true << false;
    QTest::newRow("not recent") << false << true << true << false;
    QTest::newRow("not allowed") << true << true << false << false;
}

void FileResultRowTests::recentTag()
{
    QFETCH(bool, recent);
    QFETCH(bool, selected);
    QFETCH(bool, allowed);
    QFETCH(bool, shown);
    const FileResultRow row(scored("/r/a.md", {}, "docs", recent), selected, FileResultSize::compact, allowed, Qt::blue);
    const ResultRowContent content = row.content({});
    QCOMPARE(content.tag, shown ? QStringLiteral("recently opened") : QString());
    // The folder line stays the same whether or not the tag is shown.
    QCOMPARE(content.secondLine, QStringLiteral("docs"));
}

void FileResultRowTests::namesAreDrawnAsText()
{
    // A name that looks like markup keeps every character and draws without a folder
    // line when the folder text is empty.
    const QString name = QStringLiteral("<img src=x onerror=y>.md");
    const FileResultRow row(scored("/r/" + name, {0}), true, FileResultSize::regular, true, Qt::blue);
    const ResultRowContent content = row.content({});
    QCOMPARE(content.name, name);
    QVERIFY(content.secondLine.isEmpty());
    const FileResultRow twoLines(scored("/r/" + name, {}, "sub"), true, FileResultSize::regular, true, Qt::blue);
    QVERIFY(twoLines.sizeHint().height() > row.sizeHint().height());

    QImage image(400, row.sizeHint().height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    row.paint(&painter, image.rect(), QPalette());
    painter.end();
    // x = 397 of 400 is close to the right edge, so the fill has to span the row and not just the
    // text.
    QCOMPARE(image.pixelColor(image.width() - 3, image.height() / 2), QColor(Qt::blue)); // the selection fill
}
