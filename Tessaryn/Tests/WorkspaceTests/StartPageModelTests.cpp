#include "WorkspaceTests.h"

#include "WorkspaceFixture.h"

#include "Core/Workspace/StartPageModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A start page over a window whose active workspace has one root folder.
struct StartPage {
    StartPage()
    {
        root = QDir(dir.path()).canonicalPath();
        fixture.workspaces.roots = {QUrl::fromLocalFile(root)};
        model = std::make_unique<StartPageModel>(fixture.state.get(), [this](const QUrl &url) { opened << url; });
    }
    QStringList files() const { return QDir(root).entryList(QDir::Files | QDir::Hidden); }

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
    QTest::newRow("trimmed, slashes, upper-case extension")
        << "  Notes/Plan.MD  " << true << "Notes-Plan.md" << QByteArray("# Notes-Plan\n\n");
    QTest::newRow("other extension kept") << "plan.txt" << true << "plan.txt.md" << QByteArray("# plan.txt\n\n");
    QTest::newRow("line breaks trimmed") << "\nIdeas\t" << true << "Ideas.md" << QByteArray("# Ideas\n\n");
    QTest::newRow("no heading") << "plain" << false << "plain.md" << QByteArray();
    QTest::newRow("a path climbing out stays in the folder")
        << "../escape" << true << "..-escape.md" << QByteArray("# ..-escape\n\n");
    QTest::newRow("only spaces") << "   " << true << QString() << QByteArray();
}

void StartPageModelTests::createNamed()
{
    QFETCH(QString, name);
    QFETCH(bool, prefill);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    StartPage page;
    page.fixture.documents.defaults.set(QStringLiteral("prefillHeading"), prefill);
    page.model->createNamed(name);
    if (file.isEmpty()) {
        QVERIFY(page.files().isEmpty());
        QVERIFY(page.opened.isEmpty());
        return;
    }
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
    page.model->createNamed("Plan");
    QCOMPARE(contents(existing), QByteArray("kept"));
    QCOMPARE(page.opened, QList<QUrl>{QUrl::fromLocalFile(existing)});

    // A folder of that name cannot be written over: reported, nothing opened.
    QVERIFY(QDir(page.root).mkdir("Folder.md"));
    page.model->createNamed("Folder");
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
    page.model->setSelectedIndex(3); // beyond the (empty) results
    page.model->openSelected();
    QCOMPARE(page.opened, QList<QUrl>{QUrl::fromLocalFile(page.root + "/Fresh.md")});
    page.model->moveSelection(-1);
    QCOMPARE(page.model->selectedIndex(), 3);
}
