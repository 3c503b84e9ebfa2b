/*
 * Drives an editor pane together with its document, a test page and a test editor context, and
 * checks what passes between them: loading reveals the editor, tab activity moves the keyboard,
 * the quit notification saves, and headings and themes reach the draft title and the status bar.
 * Text enters through the page's type(), and its effect is read back from the document, the file
 * or the widgets. Saves and prompts may finish later, so those tests retry or pause before they
 * look. The quit notification goes through a shared object and is not addressed to one pane.
 */
#include "TabContentTests.h"

#include "DocumentTestSupport.h"
#include "TabContentTestSupport.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Models/AppNotifications.h"
#include "Core/Models/DraftAddress.h"
#include "Core/TabContent/PaneColors.h"
#include "Core/Theme/ThemeManager.h"
#include "UI/StatusBar/StatusBar.h"
#include "UI/TabContent/EditorPaneView.h"
#include "UI/TabContent/EditorViewWrapper.h"

#include "Markloom/Outline/OutlinePlugin.h"
#include "Markloom/Settings/SettingsStore.h"
#include "PanorelViews/Public/PanorelContent.h"
#include "PlatformViews/KeyboardOwner.h"

#include <QTest>
#include <QUuid>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// One tab's editor pane over a document of the fixture and a test editor context.
struct Pane {
    explicit Pane(ThemeManager *themes = nullptr)
    {
        documents.timings.autoSaveMs = 60'000; // only the quit notification saves
        document = std::shared_ptr<DocumentManager>(documents.makeManager(page));
        view = std::make_unique<EditorPaneView>(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), nullptr,
                                                &editor.context, document, themes, std::weak_ptr<Panorel::PanorelLeafCacheHandle>());
    }
    void setActive(bool active) { Panorel::ContentActivity::of(view.get())->setActive(active); }

    // The view is declared last and so destroyed first, before the document, the editor context
    // and the page it works with.
    DocumentFixture documents;
    FakePage page;
    TestEditor editor;
    std::shared_ptr<DocumentManager> document;
    std::unique_ptr<EditorPaneView> view;
};

} // namespace

void EditorPaneTests::editorShowsOnlyOnceTheDocumentIsLoaded()
{
    Pane pane;
    QVERIFY(!pane.view->wrapper()); // still loading: the background only
    QVERIFY(pane.documents.open(*pane.document, pane.documents.write(QStringLiteral("a.md"), "# A\n")));
    EditorViewWrapper *wrapper = pane.view->wrapper();
    QVERIFY(wrapper);
    QVERIFY(!wrapper->isHidden());
    QVERIFY(wrapper->webView());
    QVERIFY(wrapper->statusBar());
    // Closing hides the wrapper but does not destroy it: the pointer taken above is still used
    // afterwards.
    pane.document->closeDocument();
    QVERIFY(wrapper->isHidden());
}

void EditorPaneTests::selectingFocusesAndDeselectingClosesOverlays()
{
    // The window's keyboard owner decides where the keyboard goes; the pane asks it.
    struct RecordingOwner : Platform::KeyboardOwner {
        explicit RecordingOwner(QWidget *window) : Platform::KeyboardOwner(window) {}
        // Only records the target and does not call the base class, so no real focus change is
        // needed for the checks.
        void moveTo(QWidget *target, Qt::FocusReason) override { targets << target; }
        void pass(Keys) override {}
        QList<QWidget *> targets;
    };
    Pane pane;
    // Made on the pane's own view, which stands as the window in this test, before the pane is
    // first activated.
    auto *owner = new RecordingOwner(pane.view.get());
    pane.setActive(true); // where the tab starts: no reaction
    QVERIFY(owner->targets.isEmpty());
    pane.setActive(false);
    // Overlays close on deselecting only: the count is one here and still one after the pane is
    // selected again.
    QCOMPARE(pane.editor.commands->dismissals, 1);
    QVERIFY(owner->targets.isEmpty());
    pane.setActive(true);
    QCOMPARE(owner->targets, QList<QWidget *>{pane.view.get()});
    QCOMPARE(pane.editor.commands->dismissals, 1);
    // Its keyboard goes to the pane itself while its page does not show the document.
    QCOMPARE(pane.view->focusProxy(), nullptr);
}

void EditorPaneTests::quittingSavesDueDocuments()
{
    Pane modified;
    const QString path = modified.documents.write(QStringLiteral("a.md"), "old\n");
    QVERIFY(modified.documents.open(*modified.document, path));
    modified.page.type(*modified.document, QStringLiteral("new\n"));

    Pane readOnly;
    const QString lockedPath = readOnly.documents.write(QStringLiteral("b.md"), "kept\n");
    QVERIFY(readOnly.documents.open(*readOnly.document, lockedPath));
    readOnly.page.type(*readOnly.document, QStringLiteral("changed\n"));
    // Set after the typing, so the document holds an unsaved change that the quit notification has
    // to leave unwritten.
    readOnly.document->setReadOnly(true);

    AppNotifications::shared().postAppWillSaveAll();
    // The notification does not promise a finished save on return, so the file and the modified
    // flag are polled.
    QTRY_COMPARE(DocumentFixture::read(path), QByteArray("new\n"));
    QTRY_VERIFY(!modified.document->isModified());
    // A write that must not happen cannot be waited for; the pause gives a wrong one time to show
    // before the file is read.
    QTest::qWait(50);
    QCOMPARE(DocumentFixture::read(lockedPath), QByteArray("kept\n"));

    // A pane that is gone saves nothing.
    const QString laterPath = modified.documents.write(QStringLiteral("c.md"), "before\n");
    QVERIFY(modified.documents.open(*modified.document, laterPath));
    modified.page.type(*modified.document, QStringLiteral("after\n"));
    // Only the view goes. The document and its unsaved text live on, so the unchanged file shows
    // that saving on quit depends on the view.
    modified.view.reset();
    AppNotifications::shared().postAppWillSaveAll();
    QTest::qWait(50);
    QCOMPARE(DocumentFixture::read(laterPath), QByteArray("before\n"));
}

void EditorPaneTests::externalChangeIsAskedAndAnswered()
{
    Pane pane;
    const QString path = pane.documents.write(QStringLiteral("a.md"), "mine\n");
    QVERIFY(pane.documents.open(*pane.document, path));

    // "Keep Mine" with automatic saving off: nothing is written, the editor keeps its text.
    pane.documents.defaults.set(AppSettings::keys().autoSaveEnabled.key(), false);
    // Typing makes the editor's text differ from the file, so the checks below can tell which of
    // the two was kept.
    pane.page.type(*pane.document, QStringLiteral("edited\n"));
    pane.documents.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::keepMine;
    // Raising the flag makes the pane ask the prompter, which replies with the answer set above.
    // The flag dropping again is the sign that the answer has been handled.
    pane.document->setShowExternalChangeAlert(true);
    QTRY_VERIFY(!pane.document->showExternalChangeAlert());
    QCOMPARE(pane.documents.prompter.asked.size(), 1);
    QCOMPARE(pane.page.text, u"edited\n");
    QCOMPARE(DocumentFixture::read(path), QByteArray("mine\n"));

    // "Always Reload" remembers the policy for every window.
    pane.documents.prompter.externalAnswer = DocumentPrompter::ExternalChangeAnswer::alwaysReload;
    pane.document->setShowExternalChangeAlert(true);
    QTRY_VERIFY(!pane.document->showExternalChangeAlert());
    // The question comes a second time because Keep Mine left no lasting policy behind.
    QCOMPARE(pane.documents.prompter.asked.size(), 2);
    QCOMPARE(pane.documents.defaults.string(AppSettings::keys().externalChangePolicy.key()), u"reload");
}

void EditorPaneTests::draftTitleFollowsHeadings()
{
    Pane pane;
    auto outline = pane.editor.install<Markloom::OutlinePlugin>();
    // The wrapper is made once the document is there; it watches the headings from then on.
    pane.view.reset();
    // The pane also accepts an ID that is not a UUID; its wrapper still appears below.
    pane.view = std::make_unique<EditorPaneView>(QStringLiteral("not-a-uuid"), nullptr, &pane.editor.context, pane.document,
                                                 nullptr, std::weak_ptr<Panorel::PanorelLeafCacheHandle>());
    // A new draft counts as a loaded document, so the wrapper is made without any file on disk.
    pane.document->newDocument(draftTabURL());
    QVERIFY(pane.view->wrapper());
    // The level-1 heading gives the title although a level-2 heading stands before it: Plan wins
    // over Minor.
    outline->setHeadings({{QStringLiteral("h"), 2, QStringLiteral("Minor"), 0}, {QStringLiteral("i"), 1, QStringLiteral("Plan"), 5}});
    QCOMPARE(pane.document->draftTitle(), std::optional<QString>(QStringLiteral("Plan")));
    // Without headings the title is dropped, not kept from the last one.
    outline->setHeadings({});
    QCOMPARE(pane.document->draftTitle(), std::nullopt);
}

void EditorPaneTests::themeColoursReachTheStatusBar()
{
    // Defaults and themes folder both live here, so the test does not touch the user's own
    // settings.
    QTemporaryDir dir;
    Platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    Markloom::SettingsStore settings(defaults);
    ThemeManager themes(dir.filePath(QStringLiteral("Themes")), nullptr, settings);
    // Chosen before the pane exists, so the first checks cover the colours taken at construction
    // and the later switch covers the update.
    themes.setActiveThemeID(QStringLiteral("dark"));
    Pane pane(&themes);
    QVERIFY(pane.documents.open(*pane.document, pane.documents.write(QStringLiteral("a.md"), "x\n")));
    const PaneColors dark = PaneColors::of(themes.resolve(QStringLiteral("dark")));
    // Both colours are dereferenced below, so the test has to stop here if either is missing.
    QVERIFY(dark.background && dark.statusBarText);
    QCOMPARE(pane.view->palette().color(QPalette::Window), *dark.background);
    StatusBar *bar = pane.view->wrapper()->statusBar();
    QCOMPARE(bar->palette().color(QPalette::Window), *dark.background);
    QCOMPARE(bar->palette().color(QPalette::WindowText), *dark.statusBarText);

    themes.setActiveThemeID(QStringLiteral("sand"));
    const PaneColors sand = PaneColors::of(themes.resolve(QStringLiteral("sand")));
    // The same status bar widget has to be recoloured in place; the change may arrive later, hence
    // the retry.
    QTRY_COMPARE(bar->palette().color(QPalette::WindowText), *sand.statusBarText);
}
