/*
 * Checks which files the app scheme's URLs resolve to and which MIME types go with them, by
 * calling the handler's static functions directly, without a page. The setup lays out one
 * temporary tree that the tests share: an asset folder, and next to it a file that must stay out
 * of reach. The URL table then runs against that tree.
 */
#include "Markloom/EditorAssetSchemeHandler.h"
#include "Markloom/EditorAssets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Markloom::EditorAssetSchemeHandler;

// The app scheme answers only with regular files inside its folder.
class AssetResolutionTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir base(m_dir.path());
        // Makes EditorAssets and fonts in one go; writeFile creates no folders, so this has to
        // come first.
        QVERIFY(base.mkpath(QStringLiteral("EditorAssets/fonts")));
        writeFile(QStringLiteral("EditorAssets/index.html"));
        writeFile(QStringLiteral("EditorAssets/fonts/KaTeX_Main-Regular.woff2"));
        writeFile(QStringLiteral("EditorAssets/with space.css"));
        // Lies one level above the assets, so a path that climbs out finds a real file. Without it
        // those rows would pass merely because nothing was there.
        writeFile(QStringLiteral("secret.txt"));
        // The link's own path is inside the folder and its target is not, so it can be refused
        // just by following it.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("secret.txt")),
                            m_dir.filePath(QStringLiteral("EditorAssets/link.txt"))));
    }

    void resolvesOnlyInsideTheFolder_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected"); // relative to EditorAssets; empty: refused

        QTest::newRow("entry") << "markloom://editor/index.html" << "index.html";
        QTest::newRow("nested") << "markloom://editor/fonts/KaTeX_Main-Regular.woff2" << "fonts/KaTeX_Main-Regular.woff2";
        QTest::newRow("encoded space") << "markloom://editor/with%20space.css" << "with space.css";
        QTest::newRow("dot dot") << "markloom://editor/../secret.txt" << "";
        QTest::newRow("encoded dot dot") << "markloom://editor/%2e%2e/secret.txt" << "";
        // Decoded, the path reads fonts/../../secret.txt: down one level, up two, and so at the
        // file beside EditorAssets.
        QTest::newRow("encoded slash") << "markloom://editor/fonts%2f..%2f..%2fsecret.txt" << "";
        QTest::newRow("absolute path") << "markloom://editor//etc/passwd" << "";
        QTest::newRow("symlink leading out") << "markloom://editor/link.txt" << "";
        // The folder exists and lies inside the root; it is refused because it is no regular file.
        QTest::newRow("folder") << "markloom://editor/fonts" << "";
        QTest::newRow("root") << "markloom://editor/" << "";
        QTest::newRow("missing") << "markloom://editor/nope.js" << "";
        QTest::newRow("other host") << "markloom://other/index.html" << "";
        QTest::newRow("other scheme") << "file:///etc/passwd" << "";
    }

    void resolvesOnlyInsideTheFolder()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        const QString root = m_dir.filePath(QStringLiteral("EditorAssets"));
        const auto resolved = EditorAssetSchemeHandler::resolve(root, QUrl(url));
        if (expected.isEmpty()) {
            // On failure the message shows the path that was wrongly resolved.
            QVERIFY2(!resolved, qPrintable(resolved.value_or(QString())));
        } else {
            QVERIFY(resolved);
            // The expected path starts from the canonical root, because the temporary folder may
            // itself be reached through a symbolic link; the plain path would then differ from the
            // resolved one for the same file.
            QCOMPARE(*resolved, QDir(root).canonicalPath() + QLatin1Char('/') + expected);
        }
    }

    void servesFontsAndScriptsWithTheirTypes()
    {
        QCOMPARE(EditorAssetSchemeHandler::mimeType(QStringLiteral("a/KaTeX.woff2")), QByteArray("font/woff2"));
        QCOMPARE(EditorAssetSchemeHandler::mimeType(QStringLiteral("editor.js")), QByteArray("text/javascript"));
        // The upper-case suffix shows that the lookup ignores case.
        QCOMPARE(EditorAssetSchemeHandler::mimeType(QStringLiteral("index.HTML")), QByteArray("text/html"));
    }

private:
    void bundleIsTheFirstExistingFolder_data()
    {
        QTest::addColumn<QStringList>("candidates"); // relative to the test folder
        QTest::addColumn<QString>("expected");       // empty: none found
        QTest::newRow("first missing") << QStringList{"nowhere", "EditorAssets"} << "EditorAssets";
        QTest::newRow("a file is no bundle") << QStringList{"secret.txt", "EditorAssets/fonts"} << "EditorAssets/fonts";
        QTest::newRow("none exists") << QStringList{"nowhere", "missing/too"} << "";
        QTest::newRow("no candidates") << QStringList{} << "";
    }

    void bundleIsTheFirstExistingFolder()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, expected);
        for (QString &candidate : candidates)
            candidate = m_dir.filePath(candidate);
        const std::optional<QString> found = Markloom::EditorAssets::locateBundle(candidates);
        QCOMPARE(found.has_value(), !expected.isEmpty());
        if (found)
            QCOMPARE(*found, QFileInfo(m_dir.filePath(expected)).canonicalFilePath());
    }

    void writeFile(const QString &relative)
    {
        QFile file(m_dir.filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // Holds the whole tree and removes it from disk when the test object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(AssetResolutionTests)
#include "AssetResolutionTests.moc"
