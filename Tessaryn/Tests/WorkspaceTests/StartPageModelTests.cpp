/*
 * Checks how a name or query typed on the start page turns into a Markdown file in the workspace's
 * root folder, and which messages and shortcut labels the page shows. Each model test builds a
 * StartPage, drives its model directly or through the key handler, and then looks at three
 * outcomes: the files on disk, the URLs the model asked to open, and the toasts that report
 * failures. openSelected needs a reload before it acts, while createNamed works from the
 * workspace's roots without one.
 */
#include "WorkspaceTests.h"

#include "WorkspaceFixture.h"

#include "Core/TabContent/StartPage/StartPageContent.h"
#include "Core/Workspace/StartPageModel.h"
#include "Core/Workspace/TabMenuCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// A file that cannot be opened gives "<missing>", so it can't be mistaken for the empty file that
// the "no heading" row expects.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A start page over a window whose active workspace has one root folder.
struct StartPage {
    StartPage()
    {
        // canonicalPath resolves symbolic links in the temporary path, which gives the tests one
        // spelling of the root for every URL they compare.
        root = QDir(dir.path()).canonicalPath();
        fixture.workspaces.roots = {QUrl::fromLocalFile(root)};
        model = std::make_unique<StartPageModel>(fixture.state.get());
        QObject::connect(model.get(), &StartPageModel::openRequested, [this](const QUrl &url) { opened << url; });
    }
    // Hidden is needed because a name such as "..-escape.md" starts with a dot, and on Unix
    // entryList would otherwise leave it out.
    QStringList files() const { return QDir(root).entryList(QDir::Files | QDir::Hidden); }

    // Members are destroyed in reverse order: the model goes before the list its signal handler
    // writes to and before the fixture whose state it was given, and the folder is removed last.
    QTemporaryDir dir;
    QString root;
    WorkspaceFixture fixture;
    QList<QUrl> opened;
    std::unique_ptr<StartPageModel> model;
};

} // namespace

void StartPageModelTests::createNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("prefill");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    // The spaces go, "/" becomes "-", and ".MD" is recognised whatever its case and replaced by
    // ".md". The heading uses the name without its extension, followed by a blank line.
    QTest::newRow("trimmed, slashes, upper-case extension")
        << "  Notes/Plan.MD  " << true << "Notes-Plan.md" << QByteArray("# Notes-Plan\n\n");
    // Just a Markdown ending is taken off, so "plan.txt" stays whole and gains ".md" behind it.
    QTest::newRow("other extension kept") << "plan.txt" << true << "plan.txt.md" << QByteArray("# plan.txt\n\n");
    QTest::newRow("line breaks trimmed") << "\nIdeas\t" << true << "Ideas.md" << QByteArray("# Ideas\n\n");
    QTest::newRow("no heading") << "plain" << false << "plain.md" << QByteArray();
    // With its slash replaced, "../escape" is a plain file name and no longer leads to the parent
    // folder.
    QTest::newRow("a path climbing out stays in the folder")
        << "../escape" << true << "..-escape.md" << QByteArray("# ..-escape\n\n");
    // An empty expected file name marks the row in which nothing may be created or opened.
    QTest::newRow("only spaces") << "   " << true << QString() << QByteArray();
}

void StartPageModelTests::createNamed()
{
    QFETCH(QString, name);
    QFETCH(bool, prefill);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    StartPage page;
    // The setting has to be stored before the call, since it decides whether the new file starts
    // with a heading or stays empty.
    page.fixture.documents.defaults.set(QStringLiteral("prefillHeading"), prefill);
    page.model->createNamed(name);
    if (file.isEmpty()) {
        QVERIFY(page.files().isEmpty());
        QVERIFY(page.opened.isEmpty());
        return;
    }
    // Comparing the whole listing also shows that no second file was left beside the expected one.
    QCOMPARE(page.files(), QStringList{file});
    QCOMPARE(contents(page.root + "/" + file), content);
    QCOMPARE(page.opened, QList<QUrl>{QUrl::fromLocalFile(page.root + "/" + file)});
    QVERIFY(page.fixture.state->toasts().entries().isEmpty());
}

void StartPageModelTests::createNamedKeepsExistingFilesAndReportsFailures()
{
    StartPage page;
    const QString existing = page.root + "/Plan.md";
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // "Plan" leads to Plan.md, which exists: it is opened with its text untouched instead of being
    // written again with a heading.
    page.model->createNamed("Plan");
    QCOMPARE(contents(existing), QByteArray("kept"));
    QCOMPARE(page.opened, QList<QUrl>{QUrl::fromLocalFile(existing)});

    // A folder of that name cannot be written over: reported, nothing opened.
    QVERIFY(QDir(page.root).mkdir("Folder.md"));
    page.model->createNamed("Folder");
    // The counts add up over the whole test: the one URL here is still that of "Plan".
    QCOMPARE(page.opened.size(), 1);
    QCOMPARE(page.fixture.state->toasts().entries().size(), 1);

    // A root that is gone: the write fails and is reported.
    page.fixture.workspaces.roots = {QUrl::fromLocalFile(page.root + "/gone")};
    page.model->createNamed("Lost");
    QCOMPARE(page.opened.size(), 1);
    QCOMPARE(page.fixture.state->toasts().entries().size(), 2);
    QVERIFY(page.fixture.state->toasts().entries().last().message.contains("Lost.md"));

    // No roots at all: nothing happens.
    page.fixture.workspaces.roots.clear();
    page.model->createNamed("Nowhere");
    QCOMPARE(page.opened.size(), 1);
    QCOMPARE(page.fixture.state->toasts().entries().size(), 2);
}

void StartPageModelTests::openSelectedCreatesWhenNoRowIsHighlighted()
{
    StartPage page;
    page.model->setQuery("Fresh");
    page.model->openSelected(); // roots not read yet
    QVERIFY(page.opened.isEmpty());
    page.model->reload();
    QVERIFY(page.model->hasRoots());
    // Index 3 has no row behind it, so openSelected falls back to creating a file from the query,
    // just as if nothing were highlighted.
    page.model->setSelectedIndex(3); // beyond the (empty) results
    page.model->openSelected();
    QCOMPARE(page.opened, QList<QUrl>{QUrl::fromLocalFile(page.root + "/Fresh.md")});
    // With no rows to move to, the index stays at 3; it is neither lowered to 2 nor pulled back to
    // 0.
    page.model->moveSelection(-1);
    QCOMPARE(page.model->selectedIndex(), 3);
}

void StartPageModelTests::searchFieldKeys()
{
    // One page goes through the whole sequence, so each step starts from the query, index and
    // opened files the steps before it left.
    StartPage page;
    page.model->reload();
    // Return with an empty query and no results does nothing.
    StartPageContent::handleKey(*page.model, StartPageKey::submit);
    QVERIFY(page.opened.isEmpty());
    // Escape in an empty field does nothing; with text it empties the field.
    StartPageContent::handleKey(*page.model, StartPageKey::escape);
    QCOMPARE(page.model->query(), QString());
    page.model->setQuery("Idea");
    // Moved off 0 first, as the reset by followQuery would not show otherwise.
    page.model->setSelectedIndex(2);
    StartPageContent::followQuery(*page.model); // typing highlights the first row again
    QCOMPARE(page.model->selectedIndex(), 0);
    // Return with a query that matches nothing creates the file and opens it.
    StartPageContent::handleKey(*page.model, StartPageKey::submit);
    QCOMPARE(page.opened, QList<QUrl>{QUrl::fromLocalFile(page.root + "/Idea.md")});
    StartPageContent::handleKey(*page.model, StartPageKey::escape);
    QCOMPARE(page.model->query(), QString());
    // Without results the highlight has nowhere to go.
    for (StartPageKey key : {StartPageKey::down, StartPageKey::up})
        StartPageContent::handleKey(*page.model, key);
    QCOMPARE(page.model->selectedIndex(), 0);
}

void StartPageModelTests::emptyMessages_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("hasRoots");
    QTest::addColumn<QString>("message");
    // Text in the query decides first and gives the same message with or without roots; hasRoots
    // matters just for an empty query.
    QTest::newRow("query without matches") << "x" << true << "No matching files";
    QTest::newRow("query in a workspace without roots") << "x" << false << "No matching files";
    QTest::newRow("no recent files") << "" << true << "Nothing opened yet — type to find a file.";
    QTest::newRow("no roots") << "" << false
                              << "Open a folder to start — Tessaryn edits the markdown files already on your disk.";
}

void StartPageModelTests::emptyMessages()
{
    QFETCH(QString, query);
    QFETCH(bool, hasRoots);
    QFETCH(QString, message);
    QCOMPARE(StartPageContent::emptyMessage(query, hasRoots), message);
    QCOMPARE(StartPageContent::createTitle("Plan B"), QString::fromUtf8("Create “Plan B”"));
}

void StartPageModelTests::shortcutLabelsUseLinuxKeyNames()
{
    WorkspaceFixture fixture;
    Platform::UserDefaults &defaults = fixture.documents.defaults;
    // Reads the settings anew at each call, so the second comparison sees the entry stored in
    // between.
    const auto newDraft = [&] {
        return StartPageContent::shortcutLabel(
            TabMenuCommands::effectiveShortcut(TabMenuCommand::newDraft,
                                               fixture.documents.settings.value(AppSettings::keys().userKeyEquivalents)));
    };
    QCOMPARE(newDraft(), "Ctrl+N");
    // "@" means Command and "$" means Shift. The label writes Command as "Ctrl", puts it before
    // "Shift" and shows the key in upper case, which gives "Ctrl+Shift+D".
    defaults.set("NSUserKeyEquivalents", QVariantMap{{"New Draft", "@$d"}});
    QCOMPARE(newDraft(), "Ctrl+Shift+D");
    QCOMPARE(StartPageContent::shortcutLabel({"o", Platform::ShortcutModifier::Command}), "Ctrl+O");
}
