/*
 * Sends titleCommitted messages through the bridge, as a page would, and checks which files take
 * the committed title as their name. A rig joins a document manager, a file tree over the folder
 * "notes" and the title plugin; after a message, the manager's address and the files on the disk
 * tell whether a rename took place. Other tests call the tree's rename function without the
 * plugin, and read the title setting from stored values.
 */
#include "DocumentTests.h"

#include "DocumentTestSupport.h"

#include "Core/Editor/Title/TitleBinding.h"
#include "Core/Editor/Title/TitleBindingPlugin.h"
#include "Markloom/WebViewContext.h"
#include "ZorvelFiles/FileTree/FileTree.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// A document open in a workspace folder, with the title plugin bound to a file tree
// over that folder.
struct TitleRig {
    // Members are destroyed in reverse order, so the tree and the context go before the manager,
    // and the manager goes while the page and the fixture it was made with still exist.
    DocumentFixture fixture;
    FakePage page;
    std::shared_ptr<DocumentManager> manager;
    Markloom::WebViewContext context;
    std::unique_ptr<Zorvel::FileTree> tree;
    QString folder;

    TitleRig()
    {
        folder = fixture.path(QStringLiteral("notes"));
        QDir().mkpath(folder);
        // release() gives up the ownership that makeManager returned, which leaves the shared
        // pointer as the owner; the plugin then shares it.
        manager = std::shared_ptr<DocumentManager>(fixture.makeManager(page).release());
        tree = std::make_unique<Zorvel::FileTree>(QUrl::fromLocalFile(folder + QLatin1Char('/')));
        context.install(std::make_shared<TitleBindingPlugin>(manager, TitleBindingPlugin::renamingIn(tree.get())));
    }
    QString file(const QString &name) const { return folder + QLatin1Char('/') + name; }
    // Sends one titleCommitted message for the given file. The tests look at the manager's address
    // straight after this call, without waiting, so the rename must be finished when
    // receiveMessage returns.
    void commit(const QString &filePath, const QString &text)
    {
        context.bridge()->receiveMessage(QStringLiteral("tessaryn"),
                                         QVariantMap{{QStringLiteral("type"), QStringLiteral("titleCommitted")},
                                                     {QStringLiteral("payload"), QVariantMap{{QStringLiteral("filePath"), filePath},
                                                                                             {QStringLiteral("text"), text}}}});
    }
};

} // namespace

void TitleBindingTests::committedTitleNamesAPlaceholderFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("neighbours");
    QTest::addColumn<QString>("expected"); // the file's name afterwards

    // Only a placeholder name gives way to a title: "untitled" in lower case, alone or followed by
    // a hyphen and digits. The rows with no digits, with a letter or with a capital keep their
    // names.
    QTest::newRow("untitled") << "untitled.md" << "Meeting notes" << QStringList() << "Meeting notes.md";
    QTest::newRow("numbered placeholder") << "untitled-3.md" << "Meeting notes" << QStringList() << "Meeting notes.md";
    QTest::newRow("no digits") << "untitled-.md" << "Meeting notes" << QStringList() << "untitled-.md";
    QTest::newRow("letters") << "untitled-a.md" << "Meeting notes" << QStringList() << "untitled-a.md";
    QTest::newRow("capital letter") << "Untitled.md" << "Meeting notes" << QStringList() << "Untitled.md";
    QTest::newRow("named already") << "plans.md" << "Meeting notes" << QStringList() << "plans.md";
    // Each slash or colon turns into a hyphen and the space stays, so "a/b: c" becomes "a-b- c"
    // and cannot lead into another folder.
    QTest::newRow("slashes and colons") << "untitled.md" << "a/b: c" << QStringList() << "a-b- c.md";
    // A title of nothing but spaces or dots gives no usable name, so the placeholder stays.
    QTest::newRow("only spaces") << "untitled.md" << "   " << QStringList() << "untitled.md";
    QTest::newRow("only dots") << "untitled.md" << "..." << QStringList() << "untitled.md";
    QTest::newRow("name taken") << "untitled.md" << "Meeting notes" << QStringList{"Meeting notes.md"} << "Meeting notes-2.md";
    // The suffix counts up from 2 until a name is free: Plan.md and Plan-2.md are taken, which
    // gives Plan-3.md. The 2 in the old name plays no part.
    QTest::newRow("two names taken") << "untitled-2.md" << "Plan" << QStringList{"Plan.md", "Plan-2.md"} << "Plan-3.md";
    QTest::newRow("text placeholder becomes Markdown") << "untitled.txt" << "Meeting notes" << QStringList() << "Meeting notes.md";
    // The file itself holds the wanted name. Taking that for a clash would turn it into
    // untitled-2.md.
    QTest::newRow("title equal to the name") << "untitled.md" << "untitled" << QStringList() << "untitled.md";
}

void TitleBindingTests::committedTitleNamesAPlaceholderFile()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QStringList, neighbours);
    QFETCH(QString, expected);
    TitleRig rig;
    for (const QString &neighbour : neighbours)
        rig.fixture.write(QStringLiteral("notes/") + neighbour, "theirs");
    const QString path = rig.fixture.write(QStringLiteral("notes/") + name, "# x\n");
    QVERIFY(rig.fixture.open(*rig.manager, path));

    rig.commit(path, title);
    const QString now = rig.file(expected);
    QCOMPARE(rig.manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(now)));
    QCOMPARE(DocumentFixture::read(now), QByteArray("# x\n"));
    // The old path may exist only when no rename was expected; otherwise a copy has been left
    // behind.
    QCOMPARE(QFileInfo::exists(path), expected == name);
    // A neighbour that still reads "theirs" shows that a taken name was stepped around and not
    // written over.
    for (const QString &neighbour : neighbours)
        QCOMPARE(DocumentFixture::read(rig.file(neighbour)), QByteArray("theirs"));
    QVERIFY(rig.manager->isWatching());
    // A file named after its title keeps that name.
    if (expected == name)
        return;
    rig.commit(now, QStringLiteral("Something else"));
    QCOMPARE(rig.manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(now)));
}

void TitleBindingTests::othersDocumentsAndFilesOutsideTheTreeStay()
{
    TitleRig rig;
    const QString path = rig.fixture.write(QStringLiteral("notes/untitled.md"), "# x\n");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.commit(rig.file(QStringLiteral("untitled-2.md")), QStringLiteral("Elsewhere")); // not this document
    QCOMPARE(rig.manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(path)));
    // This sends an empty text, while the message built by hand below has no text key at all;
    // neither may rename the file.
    rig.commit(path, QString()); // a payload without usable text
    rig.context.bridge()->receiveMessage(QStringLiteral("tessaryn"),
                                         QVariantMap{{QStringLiteral("type"), QStringLiteral("titleCommitted")},
                                                     {QStringLiteral("payload"), QVariantMap{{QStringLiteral("filePath"), path}}}});
    QCOMPARE(rig.manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(path)));

    // Outside the tree's roots nothing is renamed.
    const QString outside = rig.fixture.write(QStringLiteral("untitled.md"), "# y\n");
    // The same manager moves on to a file beside the "notes" folder. Its name is a placeholder, so
    // only its place can keep it from being renamed.
    QVERIFY(rig.fixture.open(*rig.manager, outside));
    rig.commit(outside, QStringLiteral("Outside"));
    QCOMPARE(rig.manager->fileURL(), std::optional<QUrl>(QUrl::fromLocalFile(outside)));
    QVERIFY(QFileInfo::exists(outside));
}

void TitleBindingTests::treeRenameNeverReplacesAndTakesOneComponent_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("free name") << "Plan.md" << true;
    QTest::newRow("taken name") << "taken.md" << false;
    // From inside "notes" this name would lead to the fixture's own folder, which is where the
    // test looks for escaped.md.
    QTest::newRow("a path") << "../escaped.md" << false;
    QTest::newRow("slash inside") << "a/b.md" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("empty") << "" << false;
}

void TitleBindingTests::treeRenameNeverReplacesAndTakesOneComponent()
{
    QFETCH(QString, newName);
    QFETCH(bool, renamed);
    TitleRig rig;
    const QString path = rig.fixture.write(QStringLiteral("notes/untitled.md"), "mine");
    rig.fixture.write(QStringLiteral("notes/taken.md"), "theirs");
    // renamingIn returns a function that takes the file's address and the new name, and gives back
    // the new address or nothing when it refuses. Called directly, it has to refuse bad names by
    // itself, with no tidying of the title beforehand.
    const std::optional<QUrl> result = TitleBindingPlugin::renamingIn(rig.tree.get())(QUrl::fromLocalFile(path), newName);
    QCOMPARE(result.has_value(), renamed);
    QCOMPARE(QFileInfo::exists(path), !renamed);
    QCOMPARE(DocumentFixture::read(rig.file(QStringLiteral("taken.md"))), QByteArray("theirs"));
    QVERIFY(!QFileInfo::exists(rig.fixture.path(QStringLiteral("escaped.md"))));
    if (renamed)
        QCOMPARE(*result, QUrl::fromLocalFile(rig.file(newName)));
}

void TitleBindingTests::settingReadsItsValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("absent") << QVariant() << int(TitleBinding::onCreation);
    QTest::newRow("never") << QVariant(QStringLiteral("never")) << int(TitleBinding::never);
    QTest::newRow("always") << QVariant(QStringLiteral("always")) << int(TitleBinding::always);
    // A value that is not recognised falls back to onCreation, the same as an absent one.
    QTest::newRow("unknown") << QVariant(QStringLiteral("sometimes")) << int(TitleBinding::onCreation);
}

void TitleBindingTests::settingReadsItsValue()
{
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    DocumentFixture fixture;
    // An invalid variant stands for a key that was never set, so the defaults are left untouched
    // for that row.
    if (stored.isValid())
        fixture.defaults.set(AppSettings::keys().titleBinding.key(), stored.toString());
    QCOMPARE(int(TitleBindings::current(fixture.settings)), expected);
}
