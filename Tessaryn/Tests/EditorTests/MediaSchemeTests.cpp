/*
 * Tests the parts of the media scheme handler that decide without doing: reading a Range header,
 * planning a reply, and turning a display address back into a path. File state and size are passed
 * in as values, so no row touches the disk or needs a running web page. A parsed range becomes the
 * offset, length and headers of a plan, and the reply rows therefore build on the rules of the
 * range rows.
 */
#include "EditorTests.h"

#include "Core/Editor/Media/MediaURL.h"
#include "Core/Editor/Media/TessarynMediaSchemeHandler.h"

#include <QTest>

using Tessaryn::TessarynMediaSchemeHandler;
using Plan = TessarynMediaSchemeHandler::ReplyPlan;
using Facts = TessarynMediaSchemeHandler::FileFacts;

// The header names its last byte inclusively, while the parsed range ends one past it. A negative
// first stands for a header that yields no range; its end value isn't looked at.
void MediaSchemeTests::rangeHeader_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("first"); // -1: no range
    QTest::addColumn<qint64>("end");   // exclusive

    QTest::newRow("open from zero") << QByteArray("bytes=0-") << qint64(4096) << qint64(0) << qint64(4096);
    // Bytes 0 to 1023 inclusive are 1024 bytes, hence the end of 1024.
    QTest::newRow("first kilobyte") << QByteArray("bytes=0-1023") << qint64(4096) << qint64(0) << qint64(1024);
    // Asking for the last 500 of 100 bytes gives the whole file; the start stops at 0 instead of
    // going negative.
    QTest::newRow("suffix longer than the file") << QByteArray("bytes=-500") << qint64(100) << qint64(0) << qint64(100);
    // The last 3 of 20 bytes start at 20 - 3 = 17.
    QTest::newRow("suffix") << QByteArray("bytes=-3") << qint64(20) << qint64(17) << qint64(20);
    QTest::newRow("empty suffix") << QByteArray("bytes=-0") << qint64(100) << qint64(-1) << qint64(0);
    QTest::newRow("negative suffix") << QByteArray("bytes=--5") << qint64(100) << qint64(-1) << qint64(0);
    // With 100 bytes the last position is 99, so a start of 100 selects nothing; the next row is
    // the highest start that works.
    QTest::newRow("open at the end") << QByteArray("bytes=100-") << qint64(100) << qint64(-1) << qint64(0);
    QTest::newRow("open at the last byte") << QByteArray("bytes=99-") << qint64(100) << qint64(99) << qint64(100);
    QTest::newRow("reversed") << QByteArray("bytes=10-5") << qint64(100) << qint64(-1) << qint64(0);
    // An end past the file is cut to its size, whereas a start past the file is refused.
    QTest::newRow("end clamped") << QByteArray("bytes=0-999999") << qint64(100) << qint64(0) << qint64(100);
    QTest::newRow("start beyond the file") << QByteArray("bytes=150-200") << qint64(100) << qint64(-1) << qint64(0);
    QTest::newRow("no dash") << QByteArray("bytes=500") << qint64(1000) << qint64(-1) << qint64(0);
    QTest::newRow("nothing after equals") << QByteArray("bytes=") << qint64(100) << qint64(-1) << qint64(0);
    QTest::newRow("other unit") << QByteArray("items=0-10") << qint64(100) << qint64(-1) << qint64(0);
    QTest::newRow("space before") << QByteArray(" bytes=0-10") << qint64(100) << qint64(-1) << qint64(0);
    QTest::newRow("upper-case unit") << QByteArray("Bytes=0-10") << qint64(100) << qint64(-1) << qint64(0);
    // A leading plus is accepted as part of the number: 10 to 20 inclusive, so the end is 21.
    QTest::newRow("plus sign") << QByteArray("bytes=+10-20") << qint64(30) << qint64(10) << qint64(21);
    // Several ranges are refused as a whole; the first one isn't picked out.
    QTest::newRow("two ranges") << QByteArray("bytes=0-99,200-299") << qint64(1000) << qint64(-1) << qint64(0);
    QTest::newRow("space inside") << QByteArray("bytes=0- 9") << qint64(100) << qint64(-1) << qint64(0);
    // An end too large for 64 bits isn't clamped the way 999999 is: the number can't be read, so
    // there is no range.
    QTest::newRow("beyond 64 bits") << QByteArray("bytes=0-99999999999999999999") << qint64(100) << qint64(-1) << qint64(0);
    // An empty file has no byte 0, so even the widest request yields nothing.
    QTest::newRow("empty file") << QByteArray("bytes=0-") << qint64(0) << qint64(-1) << qint64(0);
}

void MediaSchemeTests::rangeHeader()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, size);
    QFETCH(qint64, first);
    QFETCH(qint64, end);
    const auto range = TessarynMediaSchemeHandler::parseRangeHeader(value, size);
    if (first < 0) {
        QVERIFY(!range);
        return;
    }
    QVERIFY(range);
    QCOMPARE(range->first, first);
    QCOMPARE(range->second, end);
}

void MediaSchemeTests::replyPlan_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("state"); // Facts::State
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("range"); // empty: no Range header
    QTest::addColumn<Plan>("expected");

    // Sets just the reason and the log text. The other fields keep their defaults, and since the
    // test compares them all, a failure also has to come without type, length or headers.
    const auto failure = [](Plan::Failure why, const QString &log = {}) {
        Plan plan;
        plan.failure = why;
        plan.logMessage = log;
        return plan;
    };
    const int regular = int(Facts::State::regular);

    // Without a Range header an image is a plain reply: a type and a length, but no status or
    // headers.
    Plan image;
    image.kind = Plan::Kind::plain;
    image.mimeType = "image/png";
    image.length = 512;
    QTest::newRow("image, upper-case extension") << "/Users/a/My Notes/pic.PNG" << regular << qint64(512) << QByteArray() << image;

    Plan text = image;
    text.mimeType = "application/octet-stream";
    text.length = 10;
    QTest::newRow("unknown extension") << "/notes/a.txt" << regular << qint64(10) << QByteArray() << text;
    QTest::newRow("no extension") << "/notes/README" << regular << qint64(10) << QByteArray() << text;

    Plan whole;
    whole.kind = Plan::Kind::http;
    whole.mimeType = "video/mp4";
    whole.status = 200;
    whole.length = 4096;
    whole.headers = {{"Content-Type", "video/mp4"}, {"Content-Length", "4096"}, {"Accept-Ranges", "bytes"}};
    QTest::newRow("video without range") << "/v/clip.mp4" << regular << qint64(4096) << QByteArray() << whole;

    // bytes=0- covers the whole file and is still answered as a partial reply, with status 206.
    // Content-Range counts inclusively, so 4096 bytes are 0-4095.
    Plan all = whole;
    all.status = 206;
    all.headers = {{"Content-Type", "video/mp4"}, {"Content-Length", "4096"}, {"Content-Range", "bytes 0-4095/4096"}, {"Accept-Ranges", "bytes"}};
    QTest::newRow("video, bytes=0-") << "/v/clip.mp4" << regular << qint64(4096) << QByteArray("bytes=0-") << all;

    // From 1024 to 2047 inclusive is an offset of 1024 and a length of 2048 - 1024 = 1024.
    Plan middle = all;
    middle.mimeType = "video/quicktime";
    middle.offset = 1024;
    middle.length = 1024;
    middle.headers = {{"Content-Type", "video/quicktime"}, {"Content-Length", "1024"}, {"Content-Range", "bytes 1024-2047/4096"}, {"Accept-Ranges", "bytes"}};
    QTest::newRow("video, middle range") << "/v/clip.mov" << regular << qint64(4096) << QByteArray("bytes=1024-2047") << middle;

    // Copied from the partial video reply, so it keeps that kind and status: a Range header moves
    // even an image from the plain reply to the HTTP one. The last 3 of 20 bytes are 17-19.
    Plan tail = all;
    tail.mimeType = "image/png";
    tail.offset = 17;
    tail.length = 3;
    tail.headers = {{"Content-Type", "image/png"}, {"Content-Length", "3"}, {"Content-Range", "bytes 17-19/20"}, {"Accept-Ranges", "bytes"}};
    QTest::newRow("ranged image: answered as the engine would") << "/p.png" << regular << qint64(20) << QByteArray("bytes=-3") << tail;

    // A range that selects nothing fails the load; it isn't answered with the whole file or an
    // HTTP error status.
    QTest::newRow("video, unsatisfiable range") << "/v/clip.webm" << regular << qint64(100) << QByteArray("bytes=100-")
                                                << failure(Plan::Failure::badServerResponse);
    QTest::newRow("empty video, any range") << "/v/clip.webm" << regular << qint64(0) << QByteArray("bytes=0-")
                                            << failure(Plan::Failure::badServerResponse);
    // The plan carries the message as a template, with %1 still unfilled.
    QTest::newRow("missing") << "/gone.png" << int(Facts::State::missing) << qint64(0) << QByteArray()
                             << failure(Plan::Failure::fileDoesNotExist, QStringLiteral("File not found: %1"));
    // The file's state decides before the range does: size 0 with bytes=0- would otherwise give
    // badServerResponse, as for the empty video. The path is just text here, and no device is
    // opened.
    QTest::newRow("folder or device") << "/dev/zero" << int(Facts::State::notRegular) << qint64(0) << QByteArray("bytes=0-")
                                      << failure(Plan::Failure::cannotOpenFile, QStringLiteral("Failed to read file: %1"));
    QTest::newRow("unreadable") << "/secret.png" << int(Facts::State::unreadable) << qint64(0) << QByteArray()
                                << failure(Plan::Failure::cannotOpenFile, QStringLiteral("Failed to open file: %1"));
}

void MediaSchemeTests::replyPlan()
{
    QFETCH(QString, path);
    QFETCH(int, state);
    QFETCH(qint64, size);
    QFETCH(QByteArray, range);
    QFETCH(Plan, expected);
    // An empty column becomes nullopt, meaning that no header was sent; a header with an empty
    // value therefore can't be written in a row.
    const Plan plan = TessarynMediaSchemeHandler::replyPlan(path, Facts{Facts::State(state), size},
                                                           range.isEmpty() ? std::nullopt : std::optional<QByteArray>(range));
    QCOMPARE(int(plan.kind), int(expected.kind));
    QCOMPARE(int(plan.failure), int(expected.failure));
    QCOMPARE(plan.mimeType, expected.mimeType);
    QCOMPARE(plan.status, expected.status);
    QCOMPARE(plan.offset, expected.offset);
    QCOMPARE(plan.length, expected.length);
    QCOMPARE(plan.headers, expected.headers);
    QCOMPARE(plan.logMessage, expected.logMessage);
}

void MediaSchemeTests::mediaURLNamesTheFile_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("path");
    QTest::newRow("encoded space") << "tessaryn-media:///Users/a/My%20Notes/pic.png" << "/Users/a/My Notes/pic.png";
    // Escaped characters belong to the file name, while the bare "?" and "#" two rows below end
    // the path.
    QTest::newRow("hash, question mark, percent") << "tessaryn-media:///a/%23b%3F%25.png" << "/a/#b?%.png";
    // The escapes are UTF-8 bytes: %C3%A9 together make one é.
    QTest::newRow("non-ASCII") << "tessaryn-media:///a/%C3%A9t%C3%A9.png" << QStringLiteral("/a/été.png");
    QTest::newRow("query and fragment ignored") << "tessaryn-media:///a/b.png?x=1#y" << "/a/b.png";
    // An address with another scheme gives an empty path, even though it names a file.
    QTest::newRow("other scheme") << "file:///a/b.png" << "";
}

void MediaSchemeTests::mediaURLNamesTheFile()
{
    QFETCH(QString, url);
    QFETCH(QString, path);
    QCOMPARE(Tessaryn::MediaURL::filePath(QUrl(url)), path);
}
