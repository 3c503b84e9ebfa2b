/*
 * Follows an item's icon from text to picture: how the text is classed as emoji or symbol name,
 * how it is stored in an extended attribute of a real file or folder, and how it is painted. The
 * storage tests go through FileIcon and also through the raw system calls, so a mistake shared by
 * its reading and writing would still show.
 */
#include "IconTests.h"

#include "FileTreeTestSupport.h"
#include "TestSupport/UserAttributes.h"

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"
#include "ZorvelWorkspace/Plugins/Icon/FileIcon.h"

#include <QTest>

#include <sys/xattr.h>

using namespace Zorvel;

namespace {

// Reads the attribute without FileIcon. A failed call gives "<absent>", which keeps a missing
// attribute apart from an empty value; a value longer than the 256-byte buffer fails too.
QByteArray rawValue(const QString &path)
{
    char buffer[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), FileIcon::attributeName().constData(), buffer,
                                    sizeof buffer);
    return size < 0 ? QByteArray("<absent>") : QByteArray(buffer, size);
}

// True at the first pixel that is not fully transparent, whatever its colour.
bool paintsSomething(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

} // namespace

void FileIconTests::classification_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isEmoji");
    QTest::newRow("symbol name") << "folder" << false;
    QTest::newRow("empty text") << "" << false;
    // Unicode gives these plain characters the emoji property as well, so the property alone
    // cannot decide; the lower bound keeps them symbol names.
    QTest::newRow("digits, hash and star carry the property below U+0240") << "0#*9" << false;
    QTest::newRow("copyright sign below U+0240") << "\u00A9" << false;
    QTest::newRow("one emoji") << "\u2B50" << true;
    QTest::newRow("two-scalar heart") << "\u2764\uFE0F" << true;
    QTest::newRow("emoji outside the basic plane") << "\U0001F525" << true;
    // One emoji anywhere in the text is enough, even after an ordinary letter.
    QTest::newRow("letter then emoji") << "a\U0001F680" << true;
    QTest::newRow("trade mark sign above U+0240") << "\u2122" << true;
    QTest::newRow("accented letters only") << "caf\u00E9.fill" << false;
}

void FileIconTests::classification()
{
    QFETCH(QString, text);
    QFETCH(bool, isEmoji);
    const DisplayIcon icon = DisplayIcon::from(text);
    QCOMPARE(icon.kind(), isEmoji ? DisplayIcon::Kind::emoji : DisplayIcon::Kind::sfSymbol);
    // The stored string is kept as it is.
    QCOMPARE(icon.text(), text);
}

void FileIconTests::readSetRemoveOnRealItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("icon");
    QTest::newRow("file, emoji") << "notes.md" << "\U0001F4DD";
    QTest::newRow("folder, symbol") << "docs" << "folder.fill";
    // Three code points that show as one picture, 4 + 3 + 4 = 11 bytes in UTF-8. The joiner in the
    // middle must survive storage, or the picture falls apart into two.
    QTest::newRow("file, zero-width joined emoji") << "team.md" << "\U0001F469\u200D\U0001F4BB";
}

void FileIconTests::readSetRemoveOnRealItems()
{
    QFETCH(QString, item);
    QFETCH(QString, icon);
    FileTreeTestSupport::Folder folder;
    folder.make({"notes.md", "team.md", "docs/"});
    const QString path = folder.path(item);
    SKIP_WITHOUT_USER_ATTRIBUTES(path);

    QCOMPARE(FileIcon::read(path), std::nullopt);
    QCOMPARE(FileIcon::set(icon, path), std::error_code());
    // The value is the bare UTF-8 bytes, no terminator.
    QCOMPARE(rawValue(path), icon.toUtf8());
    QCOMPARE(FileIcon::read(path), std::optional<QString>(icon));

    // Setting again replaces the whole value: the 9 bytes of "star.fill" must leave no tail of the
    // 11 bytes of "folder.fill".
    QCOMPARE(FileIcon::set(QStringLiteral("star.fill"), path), std::error_code());
    QCOMPARE(FileIcon::read(path), std::optional<QString>("star.fill"));

    QCOMPARE(FileIcon::remove(path), std::error_code());
    QCOMPARE(FileIcon::read(path), std::nullopt);
    // Removing what is not there is no failure.
    QCOMPARE(FileIcon::remove(path), std::error_code());
}

void FileIconTests::unusableValuesReadAsNoIcon_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("empty value") << QByteArray();
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\x41", 3);
    // The first byte announces a sequence of four bytes, but only three are there.
    QTest::newRow("cut multi-byte sequence") << QByteArray("\xf0\x9f\x94", 3);
}

void FileIconTests::unusableValuesReadAsNoIcon()
{
    QFETCH(QByteArray, value);
    FileTreeTestSupport::Folder folder;
    folder.make({"a.md"});
    const QString path = folder.path("a.md");
    SKIP_WITHOUT_USER_ATTRIBUTES(path);
    // Written with the system call because FileIcon::set takes a QString, which cannot carry bytes
    // that are not valid text.
    QCOMPARE(::setxattr(QFile::encodeName(path).constData(), FileIcon::attributeName().constData(), value.constData(),
                        size_t(value.size()), 0),
             0);
    QCOMPARE(FileIcon::read(path), std::nullopt);
}

// A missing item is a failure for set and remove, unlike a missing attribute on an existing item,
// which remove accepts. read has no error to return and gives no value in either case.
void FileIconTests::failuresCarryTheSystemError()
{
    FileTreeTestSupport::Folder folder;
    const QString missing = folder.path("gone.md");
    QCOMPARE(FileIcon::set(QStringLiteral("star.fill"), missing), std::make_error_code(std::errc::no_such_file_or_directory));
    QCOMPARE(FileIcon::remove(missing), std::make_error_code(std::errc::no_such_file_or_directory));
    QCOMPARE(FileIcon::read(missing), std::nullopt);
    // An empty path is no item: nothing happens and nothing fails.
    QCOMPARE(FileIcon::set(QStringLiteral("star.fill"), QString()), std::error_code());
    QCOMPARE(FileIcon::read(QString()), std::nullopt);
}

void FileIconTests::fileManagerImage_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("painted");
    QTest::newRow("emoji") << "\U0001F525" << true;
    QTest::newRow("known symbol") << "doc.text" << true;
    QTest::newRow("unknown symbol stays transparent") << "no.such.symbol" << false;
}

// The image has the requested size even when the symbol is unknown, so a caller gets a fully
// transparent 64 by 64 picture, not a null one.
void FileIconTests::fileManagerImage()
{
    QFETCH(QString, icon);
    QFETCH(bool, painted);
    const QImage image = FileIcon::fileManagerImage(icon, 64);
    QCOMPARE(image.size(), QSize(64, 64));
    QCOMPARE(paintsSomething(image), painted);
    if (painted) {
        // Drawn about the centre: the corners stay clear.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(63, 63)), 0);
    }
}
