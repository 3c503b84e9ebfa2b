#include "DocumentTests.h"

#include "DocumentTestSupport.h"

#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Editor/Document/NotePlaces.h"
#include "Core/Models/DraftAddress.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"

#include <QFile>
#include <QKeyEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

// The page side of the bridge: records each native call as "method json-args" and
// answers "getMarkdownAndPlace" with `markdown` (or a non-text value) and `place`, and
// "getPlace" with `place`. Without a `markdown`, it answers the text it holds, as a page
// does: what it was given last with the parts that followed it so far.
class RecordingPage : public Markloom::ScriptHost {
public:
    QStringList calls;
    QVariant markdown = QStringLiteral("page text");
    QString held;
    QVariantMap place{{QStringLiteral("anchor"), 3}, {QStringLiteral("head"), 5}, {QStringLiteral("top"), 0}};
    bool focused = false;
    // What "setPlace" answers: whether the caret is at the place now.
    QVariant atPlace;
    // "replaceContent" is answered (with `place`) only when told, once `deferReplacements`.
    bool deferReplacements = false;
    QList<Completion> replacements;
    void answerReplacements()
    {
        for (const Completion &completion : std::exchange(replacements, {}))
            completion(Outcome{place, std::nullopt});
    }
    // Keys that type, handed to the page so far.
    quint64 keys = 0;
    quint64 keysTaken() const override { return keys; }
    // Each key is input the page takes at once: no mark is handed behind it, unless it takes
    // marks (the test then says when it reached each).
    quint64 inputHanded() const override { return keys; }
    bool takesMarks = false;
    int marksHanded = 0;
    bool handInputMark() override
    {
        marksHanded += takesMarks;
        return takesMarks;
    }
    // What the page says of its input as it answers a read (see getMarkdownAndPlace).
    QVariant inputAccount;
    // The user types: keys handed as the view hands them, written in the page's journal.
    void typeKeys(const QString &text)
    {
        for (const QChar c : text) {
            journal().inputHanded(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c)));
            ++keys;
            emit inputGiven();
        }
    }
    // What the page was handed again, typed.
    QString takenAgain;
    bool handInput(const QEvent &event) override
    {
        if (event.type() == QEvent::KeyPress)
            takenAgain += static_cast<const QKeyEvent &>(event).text();
        ++keys;
        emit inputGiven();
        return true;
    }

    void evaluate(const QString &script, Completion completion) override
    {
        // A question asked behind the calls made before it, answered in its turn.
        if (!script.contains(QLatin1String("dispatch("))) {
            if (completion)
                completion(Outcome{true, std::nullopt});
            return;
        }
        const qsizetype open = script.indexOf(QLatin1Char('('));
        const QJsonObject call = QJsonDocument::fromJson(script.mid(open + 1, script.size() - open - 2).toUtf8()).object();
        const QString method = call.value(QStringLiteral("method")).toString();
        const QJsonArray args = call.value(QStringLiteral("args")).toArray();
        calls << method + QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
        if (method == QLatin1String("setMarkdown"))
            held = args.at(0).toString();
        else if (method == QLatin1String("appendMarkdown"))
            held += args.at(0).toString();
        QVariant answer;
        if (method == QLatin1String("getMarkdownAndPlace"))
            answer = QVariantMap{{QStringLiteral("markdown"), markdown.isValid() ? markdown : QVariant(held)},
                                 {QStringLiteral("place"), place},
                                 {QStringLiteral("input"), inputAccount}};
        else if (method == QLatin1String("getPlace"))
            answer = place;
        else if (method == QLatin1String("setPlace"))
            answer = atPlace;
        else if (method == QLatin1String("replaceContent") && deferReplacements) {
            replacements << completion;
            return;
        } else if (method == QLatin1String("replaceContent"))
            answer = place;
        if (completion)
            completion(Outcome{answer, std::nullopt});
    }
    bool hasKeyboardFocus() const override { return focused; }
    void takeKeyboardFocus() override {}
};

struct PluginRig {
    DocumentFixture fixture;
    // No clock saves by itself: an automatic save is due only when a test says so.
    FakeScheduler autoSaveClock;
    FakePage unused;
    std::shared_ptr<DocumentManager> manager;
    Markloom::WebViewContext context;
    RecordingPage *page = new RecordingPage;
    std::shared_ptr<DocumentPlugin> plugin;

    PluginRig()
    {
        fixture.scheduler = autoSaveClock.scheduler();
        auto made = fixture.makeManager(unused);
        manager = std::shared_ptr<DocumentManager>(made.release());
        page->setParent(&context);
        context.bridge()->setScriptHost(page);
        plugin = std::make_shared<DocumentPlugin>(manager);
        context.install(plugin);
    }
    // The page's process ends, and the view loads the page again.
    void endThePage()
    {
        page->life().pageEnded();
        page->life().loadStarted();
    }
    void post(const QString &type, const QVariantMap &payload = {})
    {
        context.bridge()->receiveMessage(QStringLiteral("tessaryn"),
                                         QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("payload"), payload}});
    }
};

QString jsonText(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

void DocumentPluginTests::fileOpenedBeforeReadyReachesThePageAtReady()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "# A\n");
    QUrl address = QUrl::fromLocalFile(path);
    address.setFragment(QStringLiteral("part"));
    bool done = false;
    rig.manager->openDocument(address, [&](std::optional<DocumentError>) { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(rig.page->calls.isEmpty()); // dropped before "ready", not queued

    rig.page->focused = true;
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls, (QStringList{
        QStringLiteral("setReadOnly [false]"),
        QStringLiteral("setMarkdown [\"# A\\n\",%1,\"part\"]").arg(jsonText(path)),
        QStringLiteral("focusEditor []"),
    }));
    QCOMPARE(rig.plugin->currentFilePath(), path);

    // Edits count only for the path the page was given, and not when the host caused them.
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}, {QStringLiteral("fromHost"), true}});
    QVERIFY(!rig.manager->isModified());
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), QStringLiteral("/elsewhere.md")}});
    QVERIFY(!rig.manager->isModified());
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("fromHost"), false}}); // no path: dropped
    QVERIFY(!rig.manager->isModified());
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}});
    QVERIFY(rig.manager->isModified());
}

// What the page left out of the note because a block would have grown past what a note may
// hold is told at once, for the note the page was given only.
void DocumentPluginTests::textLeftOutIsToldAtOnce()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("long.md"), "# Long\n");
    bool done = false;
    rig.manager->openDocument(QUrl::fromLocalFile(path), [&](std::optional<DocumentError>) { done = true; });
    QTRY_VERIFY(done);
    rig.post(QStringLiteral("ready"));
    rig.fixture.toasts.clear();
    const QVariantMap elsewhere{{QStringLiteral("filePath"), QStringLiteral("/elsewhere.md")}, {QStringLiteral("limitBytes"), 8 << 20}};
    rig.post(QStringLiteral("blockTooLong"), elsewhere);
    QCOMPARE(rig.fixture.toasts, QStringList());
    rig.post(QStringLiteral("blockTooLong"), {{QStringLiteral("filePath"), path}, {QStringLiteral("limitBytes"), 8 << 20}});
    QCOMPARE(rig.fixture.toasts, QStringList{QStringLiteral("Can’t make a block of “long” longer|As written, it would hold "
                                                            "more than 8 MB, and the note could not be opened again.")});
    QVERIFY(!rig.manager->isModified());
}

void DocumentPluginTests::documentGoesToAPageStillBeingBuilt()
{
    PluginRig rig;
    const QString a = rig.fixture.write(QStringLiteral("a.md"), "# A\n");
    const QString b = rig.fixture.write(QStringLiteral("b.md"), "# B\n");
    int shown = 0;
    QObject::connect(rig.plugin.get(), &DocumentPlugin::documentSent, [&] { ++shown; });
    const QStringList sendA{QStringLiteral("setReadOnly [false]"), QStringLiteral("setMarkdown [\"# A\\n\",%1,\"top\"]").arg(jsonText(a))};

    // No document yet: nothing goes early, and "ready" gives what there is then.
    rig.post(QStringLiteral("listening"));
    QVERIFY(rig.page->calls.isEmpty());
    QVERIFY(rig.fixture.open(*rig.manager, a));
    QVERIFY(rig.page->calls.isEmpty());
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls, sendA);
    QCOMPARE(shown, 1);

    // The page loads again: the document goes at "listening", and "ready" only shows it.
    rig.page->calls.clear();
    rig.page->focused = true;
    rig.post(QStringLiteral("listening"));
    QCOMPARE(rig.page->calls, sendA);
    QCOMPARE(shown, 1);
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls, sendA + QStringList{QStringLiteral("focusEditor []")});
    QCOMPARE(shown, 2);
    QCOMPARE(rig.plugin->currentFilePath(), a);

    // Another document came between the two: "ready" sends it.
    PluginRig fresh;
    QVERIFY(fresh.fixture.open(*fresh.manager, a));
    fresh.post(QStringLiteral("listening"));
    QVERIFY(fresh.fixture.open(*fresh.manager, b));
    fresh.page->calls.clear();
    fresh.post(QStringLiteral("ready"));
    QCOMPARE(fresh.page->calls, (QStringList{QStringLiteral("setReadOnly [false]"),
                                             QStringLiteral("setMarkdown [\"# B\\n\",%1,\"top\"]").arg(jsonText(b))}));
    QCOMPARE(fresh.plugin->currentFilePath(), b);
}

void DocumentPluginTests::draftsAndReadyWithoutDocument()
{
    PluginRig rig;
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls, QStringList{QStringLiteral("setReadOnly [false]")});

    rig.page->calls.clear();
    rig.manager->newDocument(draftTabURL());
    QCOMPARE(rig.page->calls, (QStringList{QStringLiteral("setReadOnly [false]"), QStringLiteral("setMarkdown [\"# \\n\",\"\",null]")}));
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), QString()}});
    QVERIFY(rig.manager->isModified());

    rig.page->calls.clear();
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls.last(), QStringLiteral("setMarkdown [\"# \\n\",\"\",\"top\"]"));
}

void DocumentPluginTests::pullsThroughGetMarkdown()
{
    PluginRig rig;
    std::optional<QString> text = QStringLiteral("unset");
    // A page that was given no document has no text of it.
    rig.manager->textProvider([&](std::optional<QString> answer) { text = answer; });
    QVERIFY(!text);
    QVERIFY(rig.page->calls.isEmpty());

    QVERIFY(rig.fixture.open(*rig.manager, rig.fixture.write(QStringLiteral("a.md"), "# A\n")));
    rig.post(QStringLiteral("ready"));
    rig.manager->textProvider([&](std::optional<QString> answer) { text = answer; });
    QCOMPARE(text, std::optional<QString>(QStringLiteral("page text")));
    QCOMPARE(rig.page->calls.last(), QStringLiteral("getMarkdownAndPlace []"));

    rig.page->markdown = 42; // not text: no text
    text = QStringLiteral("unset");
    rig.manager->textProvider([&](std::optional<QString> answer) { text = answer; });
    QVERIFY(!text);
}

void DocumentPluginTests::reloadedPageGetsTheTextLastSaved()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "as loaded");
    rig.post(QStringLiteral("ready"));
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}});
    rig.page->markdown = QStringLiteral("as typed and saved");
    QVERIFY(DocumentFixture::autosave(*rig.manager));
    QCOMPARE(DocumentFixture::read(path), QByteArray("as typed and saved"));

    // The page's process died and the page loaded again: the caret goes where it was in
    // that text when it was read.
    rig.endThePage();
    rig.page->calls.clear();
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls.mid(1, 2), (QStringList{
        QStringLiteral("setMarkdown [\"as typed and saved\",%1,\"top\"]").arg(jsonText(path)),
        QStringLiteral("setPlace [{\"anchor\":3,\"head\":5,\"top\":0},2]"),
    }));
}

// A page whose process ended holds no text: nothing is read from it (a save would write an
// empty file) until it starts again with the text last known whole, the caret and view
// where they were in it; the note says the editor had to restart, and whether text typed
// after that may be missing, until the tab leaves the note.
void DocumentPluginTests::aPageThatEndedStartsAgainWithTheTextLastKnownAndItsPlace()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "# A\n\nText.\n");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.post(QStringLiteral("ready"));
    const QVariantMap selection{{QStringLiteral("from"), 7}, {QStringLiteral("to"), 9},
                                {QStringLiteral("blockType"), QVariantMap{{QStringLiteral("type"), QStringLiteral("paragraph")},
                                                                           {QStringLiteral("level"), 0}}}};
    rig.post(QStringLiteral("selectionChange"), selection);
    rig.post(QStringLiteral("scrollPosition"), {{QStringLiteral("pos"), 4}});
    // The place goes with the number of the note given, which the page gives back once the
    // caret is there.
    const auto restartedAt = [](int given) { return QStringLiteral("setPlace [{\"anchor\":7,\"head\":9,\"top\":4},%1]").arg(given); };

    // Nothing typed since the text was loaded: the caret as the page last reported it.
    rig.endThePage();
    QVERIFY(!rig.plugin->isReady());
    std::optional<QString> pulled = QStringLiteral("unset");
    rig.manager->textProvider([&](std::optional<QString> text) { pulled = text; });
    QVERIFY(!pulled);
    QCOMPARE(rig.manager->restartNotice(), std::optional<DocumentManager::Notice>({QStringLiteral("The editor had to restart"), QString()}));
    rig.page->calls.clear();
    rig.post(QStringLiteral("listening"));
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls, (QStringList{QStringLiteral("setReadOnly [false]"),
                                           QStringLiteral("setMarkdown [\"# A\\n\\nText.\\n\",%1,\"top\"]").arg(jsonText(path)),
                                           restartedAt(2)}));

    // Typed on after that, and ended again: the caret where it was in the text last known,
    // not where the lost typing took it, and the note says that text may be missing.
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}});
    QVariantMap typedOn = selection;
    typedOn.insert(QStringLiteral("from"), 12);
    typedOn.insert(QStringLiteral("to"), 12);
    rig.post(QStringLiteral("selectionChange"), typedOn);
    rig.endThePage();
    QCOMPARE(rig.manager->restartNotice()->detail, QStringLiteral("Text typed just before may be missing."));
    rig.page->calls.clear();
    rig.post(QStringLiteral("ready"));
    QCOMPARE(rig.page->calls.mid(1, 2).last(), restartedAt(3));
    QVERIFY(rig.manager->restartNotice());

    // The tab goes on to another note: the notice goes.
    QVERIFY(rig.fixture.open(*rig.manager, rig.fixture.write(QStringLiteral("b.md"), "# B\n")));
    QVERIFY(!rig.manager->restartNotice());

    // Keys the page took and had not reported as edits when it ended may be missing too.
    rig.page->keys += 2;
    rig.endThePage();
    QCOMPARE(rig.manager->restartNotice()->detail, QStringLiteral("Text typed just before may be missing."));
}

// What the page was handed since its text was read at a known point of its input (the mark it
// took last, nothing taken since) is handed again to the page that starts after it ended: the
// new page is given the text read then with its caret, shows the note at its place only once
// the note is whole and everything was handed again (before the keys typed meanwhile), and a
// read asked meanwhile waits for it. Nothing is said to be missing. What cannot be done again
// is left out, what followed it handed all the same, and the note says what was not done.
void DocumentPluginTests::aPageThatEndedIsHandedWhatItTookAgain()
{
    PluginRig rig;
    rig.page->takesMarks = true;
    rig.page->markdown = QVariant(); // the page answers what it holds
    rig.page->atPlace = true;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "# A\n\nText.\n");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.post(QStringLiteral("ready"));
    const QVariantMap markOne{{QStringLiteral("marks"), 1}};
    rig.page->inputAccount = QVariantMap{{QStringLiteral("marks"), 1}, {QStringLiteral("inputSince"), false}};
    const auto typeAndRead = [&](const QString &typed, const QString &text) {
        rig.page->typeKeys(typed);
        rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}});
        rig.page->held = text;
        std::optional<QString> read;
        rig.manager->textProvider([&](std::optional<QString> answer) { read = answer; });
        QVERIFY(!read);
        rig.post(QStringLiteral("inputMarkReached"), markOne);
        QCOMPARE(read, std::optional<QString>(text));
    };
    // Restarts, and reads the whole note: what waited is handed again.
    const auto restart = [&] {
        rig.page->calls.clear();
        rig.page->takenAgain.clear();
        rig.page->marksHanded = 0;
        rig.endThePage();
        const bool waits = rig.page->journal().hasWaiting();
        rig.post(QStringLiteral("listening"));
        rig.post(QStringLiteral("ready"));
        QCOMPARE(rig.plugin->showsTheNoteAtItsPlace(), !waits);
        QVERIFY(rig.page->takenAgain.isEmpty()); // a key over the whole note would act on a part
        rig.post(QStringLiteral("noteRead"), {{QStringLiteral("given"), 1}});
    };
    typeAndRead(QStringLiteral("xy"), QStringLiteral("# A\n\nText.xy\n"));
    rig.page->typeKeys(QStringLiteral("z"));
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}});
    int shown = 0;
    connect(rig.plugin.get(), &DocumentPlugin::documentSent, [&] { shown += rig.plugin->showsTheNoteAtItsPlace(); });

    restart();
    QCOMPARE(rig.manager->restartNotice(), std::optional<DocumentManager::Notice>({QStringLiteral("The editor had to restart"), QString()}));
    QVERIFY(rig.manager->isModified());
    QCOMPARE(rig.page->calls.mid(1, 2), (QStringList{
        QStringLiteral("setMarkdown [\"# A\\n\\nText.xy\\n\",%1,\"top\"]").arg(jsonText(path)),
        QStringLiteral("setPlace [{\"anchor\":3,\"head\":5,\"top\":0},2]"),
    }));
    QCOMPARE(rig.page->takenAgain, QStringLiteral("z"));
    QCOMPARE(shown, 1);
    // A read asked now holds what was handed again: it waits for the page to take it.
    rig.page->held = QStringLiteral("# A\n\nText.xyz\n");
    std::optional<QString> read;
    rig.manager->textProvider([&](std::optional<QString> answer) { read = answer; });
    QVERIFY(!read);
    rig.post(QStringLiteral("inputMarkReached"), markOne);
    QCOMPARE(read, std::optional<QString>(QStringLiteral("# A\n\nText.xyz\n")));

    // Typed, then text dropped on the page, then typed again: the drop cannot be done again.
    rig.page->typeKeys(QStringLiteral("w"));
    rig.page->journal().otherHanded(QStringLiteral("a drop"));
    rig.page->typeKeys(QStringLiteral("v"));
    restart();
    QCOMPARE(rig.page->calls.mid(1, 1), QStringList{QStringLiteral("setMarkdown [\"# A\\n\\nText.xyz\\n\",%1,\"top\"]").arg(jsonText(path))});
    QCOMPARE(rig.page->takenAgain, QStringLiteral("wv"));
    QCOMPARE(rig.manager->restartNotice()->detail, QStringLiteral("Not done again: a drop."));
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());

    // A drop the page took is read into its text as soon as it has taken it: a page that ends
    // after that has nothing left that cannot be done again.
    rig.page->journal().otherHanded(QStringLiteral("a drop"));
    rig.page->held = QStringLiteral("# A\n\nText.xyzw dropped\n");
    QTRY_COMPARE(rig.page->marksHanded, 1);
    rig.post(QStringLiteral("inputMarkReached"), markOne);
    QTRY_VERIFY(rig.page->journal().isEmpty());
    restart();
    QCOMPARE(rig.page->calls.mid(1, 1), QStringList{QStringLiteral("setMarkdown [\"# A\\n\\nText.xyzw dropped\\n\",%1,\"top\"]").arg(jsonText(path))});
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());
}

// Back and Forward give a note without a heading to scroll to: it comes back where the
// tab left it, as the page answers where its caret stood when it was given the next note
// (a busy page may have read a caret key it had not reported yet). A note gone to anew,
// or one the tab never showed, opens at its start.
void DocumentPluginTests::aNoteComesBackWhereTheTabLeftIt()
{
    PluginRig rig;
    const QString a = rig.fixture.write(QStringLiteral("a.md"), "# A\n\nText.\n");
    const QString b = rig.fixture.write(QStringLiteral("b.md"), "# B\n");
    rig.post(QStringLiteral("ready"));
    QVERIFY(rig.fixture.open(*rig.manager, a));
    rig.post(QStringLiteral("selectionChange"),
             {{QStringLiteral("from"), 5}, {QStringLiteral("to"), 5},
              {QStringLiteral("blockType"), QVariantMap{{QStringLiteral("type"), QStringLiteral("paragraph")}, {QStringLiteral("level"), 0}}}});
    rig.page->place = {{QStringLiteral("anchor"), 11}, {QStringLiteral("head"), 11}, {QStringLiteral("top"), 0}};
    QVERIFY(rig.fixture.open(*rig.manager, b));
    const auto openAgain = [&](const QString &path, DocumentManager::Arrival arrival) {
        rig.page->calls.clear();
        bool done = false;
        rig.manager->openDocument(QUrl::fromLocalFile(path), [&](std::optional<DocumentError>) { done = true; }, arrival);
        QTest::qWaitFor([&] { return done; });
        return rig.page->calls.filter(QRegularExpression(QStringLiteral("^set(Markdown|Place) ")));
    };
    QCOMPARE(openAgain(a, DocumentManager::Arrival::whereLeft),
             (QStringList{QStringLiteral("setMarkdown [\"# A\\n\\nText.\\n\",%1,null]").arg(jsonText(a)),
                          QStringLiteral("setPlace [{\"anchor\":11,\"head\":11,\"top\":0},3]")}));
    QCOMPARE(openAgain(b, DocumentManager::Arrival::atAddress),
             QStringList{QStringLiteral("setMarkdown [\"# B\\n\",%1,\"top\"]").arg(jsonText(b))});
    const QString c = rig.fixture.write(QStringLiteral("c.md"), "# C\n");
    QCOMPARE(openAgain(c, DocumentManager::Arrival::whereLeft),
             QStringList{QStringLiteral("setMarkdown [\"# C\\n\",%1,\"top\"]").arg(jsonText(c))});
}

// A save asks for the page's text while a long note still goes to it in parts, and the page
// ends before it answered: nothing it answered is written, the file stays as it was. The page
// started after it gets the note in parts too, and a save due meanwhile asks it behind the
// last part: it answers the whole note, never the part it holds so far.
void DocumentPluginTests::aSaveAskedOfAPageThatEndsWritesNothing()
{
    PluginRig rig;
    const QByteArray text = "# Long\n\n" + QByteArray(200 * 1024, 'x') + "\n";
    const QString path = rig.fixture.write(QStringLiteral("long.md"), text);
    rig.post(QStringLiteral("ready"));
    rig.page->markdown = QVariant(); // the page answers what it holds
    // The note changes, is saved and its page ends as its first part has gone to the page,
    // the rest still to go, however fast the machine sends it.
    bool saved = false;
    bool savedBeforeThePageEnded = true;
    QMetaObject::Connection firstPart;
    firstPart = connect(rig.plugin.get(), &DocumentPlugin::documentSent, [&] {
        disconnect(firstPart);
        rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}});
        rig.manager->pullAndSave([&] { saved = true; }, DocumentManager::SaveReason::userSave);
        savedBeforeThePageEnded = saved;
        rig.endThePage();
    });
    QVERIFY(rig.fixture.open(*rig.manager, path));
    QVERIFY(!savedBeforeThePageEnded); // the question waits behind the parts of the note
    QVERIFY(saved);
    QVERIFY(rig.page->calls.filter(QStringLiteral("getMarkdownAndPlace")).isEmpty());

    // The page that starts again is given the note's start, its rest to follow.
    rig.page->calls.clear();
    rig.post(QStringLiteral("listening"));
    rig.post(QStringLiteral("ready"));
    QVERIFY(rig.page->calls.filter(QStringLiteral("appendMarkdown")).isEmpty());
    bool autoSaved = false;
    QVERIFY(rig.manager->autoSaveIfNeeded([&] { autoSaved = true; }));
    QVERIFY(!autoSaved);
    QTRY_VERIFY_WITH_TIMEOUT(autoSaved, 60000);
    const QStringList reads = rig.page->calls.filter(QRegularExpression(QStringLiteral("^(appendMarkdown|getMarkdownAndPlace) ")));
    QCOMPARE(reads.size(), 2);
    QVERIFY(reads.last().startsWith(QStringLiteral("getMarkdownAndPlace ")));
    QCOMPARE(DocumentFixture::read(path), text);
}

// A note given with the place of its caret takes keys once the page has put the caret there:
// at once when it can, or once the part of a long note holding the place is in (the page
// says so, naming the note given). A word about an earlier note changes nothing.
void DocumentPluginTests::theNoteTakesKeysOnceItsCaretIsAtItsPlace()
{
    PluginRig rig;
    const QString a = rig.fixture.write(QStringLiteral("a.md"), "# A\n\nText.\n");
    rig.post(QStringLiteral("ready"));
    QVERIFY(rig.fixture.open(*rig.manager, a));
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace()); // given without a place: at its start
    rig.post(QStringLiteral("selectionChange"),
             {{QStringLiteral("from"), 11}, {QStringLiteral("to"), 11},
              {QStringLiteral("blockType"), QVariantMap{{QStringLiteral("type"), QStringLiteral("paragraph")}, {QStringLiteral("level"), 0}}}});
    int sent = 0;
    connect(rig.plugin.get(), &DocumentPlugin::documentSent, [&] { ++sent; });

    rig.endThePage();
    rig.post(QStringLiteral("ready"));
    QVERIFY(!rig.plugin->showsTheNoteAtItsPlace()); // the place lies in a part still being read
    QCOMPARE(sent, 1);
    rig.post(QStringLiteral("placeRestored"), {{QStringLiteral("id"), 1}});
    QVERIFY(!rig.plugin->showsTheNoteAtItsPlace());
    rig.post(QStringLiteral("placeRestored"), {{QStringLiteral("id"), 2}});
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());
    QCOMPARE(sent, 2);

    rig.page->atPlace = true; // a place the page can take at once
    rig.endThePage();
    rig.post(QStringLiteral("ready"));
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());
}

// A page started again reports its caret at the start of the note while it reads the part
// holding the caret's place: that is no place of the user's, and a page started once more
// before the place was put back is given the user's place, not the start. Once a page
// stands at the place, what it reports is the user's again.
void DocumentPluginTests::aCaretReportedBeforeItsPlaceIsPutBackIsNotTheUsers()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "# A\n\nText.\n");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.post(QStringLiteral("ready"));
    const auto caretAt = [](int from, int to) {
        return QVariantMap{{QStringLiteral("from"), from}, {QStringLiteral("to"), to},
                           {QStringLiteral("blockType"), QVariantMap{{QStringLiteral("type"), QStringLiteral("paragraph")}, {QStringLiteral("level"), 0}}}};
    };
    rig.post(QStringLiteral("selectionChange"), caretAt(7, 9));
    rig.endThePage();
    rig.post(QStringLiteral("ready"));
    QVERIFY(!rig.plugin->showsTheNoteAtItsPlace());
    rig.post(QStringLiteral("selectionChange"), caretAt(0, 0));
    rig.post(QStringLiteral("scrollPosition"), {{QStringLiteral("pos"), 0}});
    rig.endThePage();
    rig.page->calls.clear();
    rig.post(QStringLiteral("ready"));
    QVERIFY2(rig.page->calls.contains(QStringLiteral("setPlace [{\"anchor\":7,\"head\":9,\"top\":0},3]")),
             qPrintable(rig.page->calls.join(QLatin1Char('\n'))));

    rig.post(QStringLiteral("placeRestored"), {{QStringLiteral("id"), 3}});
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());
    rig.post(QStringLiteral("selectionChange"), caretAt(2, 2));
    rig.endThePage();
    rig.page->calls.clear();
    rig.post(QStringLiteral("ready"));
    QVERIFY2(rig.page->calls.contains(QStringLiteral("setPlace [{\"anchor\":2,\"head\":2,\"top\":0},4]")),
             qPrintable(rig.page->calls.join(QLatin1Char('\n'))));
}

// The note's file is reloaded while its page starts again: the page, once ready, is given
// the new text with the caret where it was, not at the start.
void DocumentPluginTests::aNoteReloadedWhileItsPageStartsKeepsItsPlace()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "# A\n\nText.\n");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.post(QStringLiteral("ready"));
    rig.post(QStringLiteral("selectionChange"),
             {{QStringLiteral("from"), 7}, {QStringLiteral("to"), 9},
              {QStringLiteral("blockType"), QVariantMap{{QStringLiteral("type"), QStringLiteral("paragraph")}, {QStringLiteral("level"), 0}}}});
    rig.endThePage();
    const QByteArray reloaded = "# A\n\nText.\n\nMore.\n";
    rig.fixture.write(QStringLiteral("a.md"), reloaded);
    rig.manager->reloadFromDisk(path);
    QTRY_COMPARE(rig.manager->currentDocument()->text, QString::fromUtf8(reloaded));
    rig.page->calls.clear();
    rig.post(QStringLiteral("ready"));
    QVERIFY2(rig.page->calls.contains(QStringLiteral("setMarkdown [%1,%2,\"top\"]").arg(jsonText(QString::fromUtf8(reloaded)), jsonText(path))),
             qPrintable(rig.page->calls.join(QLatin1Char('\n'))));
    QVERIFY2(rig.page->calls.contains(QStringLiteral("setPlace [{\"anchor\":7,\"head\":9,\"top\":0},2]")),
             qPrintable(rig.page->calls.join(QLatin1Char('\n'))));
}

// A page that ends while it reads the note is started again three times in a row at most,
// however many parts of the note reached it: only a note read whole (the page says so,
// naming the note it was given) counts the ends of its process anew, and lets what acts on
// the whole note go on.
void DocumentPluginTests::onlyANoteReadWholeCountsThePagesEndsAnew()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "# A\n\nText.\n");
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.post(QStringLiteral("ready"));
    Markloom::PageLife &life = rig.page->life();
    const Markloom::NoteArrival &arrival = rig.context.bridge()->noteArrival();
    const auto endWhileReading = [&](bool readWhole) {
        rig.endThePage();
        rig.post(QStringLiteral("listening"));
        rig.post(QStringLiteral("ready"));
        QVERIFY(!arrival.isWhole());
        if (readWhole) {
            rig.post(QStringLiteral("noteRead"), {{QStringLiteral("given"), 1}});
            QVERIFY(arrival.isWhole());
        }
    };
    endWhileReading(true);
    QCOMPARE(life.endsInARow(), 0);
    for (int end = 1; end <= Markloom::PageLife::restartsInARow; ++end)
        endWhileReading(false);
    QCOMPARE(life.endsInARow(), Markloom::PageLife::restartsInARow);
    life.pageEnded();
    QVERIFY(life.hasStopped());
}

// A place from the page is three whole positions from 0, however the numbers crossed;
// anything else is no place (and the caret then goes to the start).
void DocumentPluginTests::aPlaceIsThreeWholePositions_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isAPlace");
    const auto place = [](const QVariant &anchor, const QVariant &head, const QVariant &top) {
        return QVariant(QVariantMap{{QStringLiteral("anchor"), anchor}, {QStringLiteral("head"), head}, {QStringLiteral("top"), top}});
    };
    QTest::newRow("whole numbers") << place(3, 5, 0) << true;
    QTest::newRow("whole numbers as doubles") << place(3.0, 5.0, 120.0) << true;
    QTest::newRow("a fraction") << place(3.5, 5, 0) << false;
    QTest::newRow("below 0") << place(-1, 5, 0) << false;
    QTest::newRow("text") << place(QStringLiteral("3"), 5, 0) << false;
    QTest::newRow("a position missing") << QVariant(QVariantMap{{QStringLiteral("anchor"), 3}, {QStringLiteral("head"), 5}}) << false;
    QTest::newRow("none") << QVariant() << false;
}

void DocumentPluginTests::aPlaceIsThreeWholePositions()
{
    QFETCH(QVariant, value);
    QFETCH(bool, isAPlace);
    const std::optional<NotePlace> place = NotePlace::fromPage(value);
    QCOMPARE(place.has_value(), isAPlace);
    if (place)
        QCOMPARE(QVariant(place->forPage()).toMap().value(QStringLiteral("head")).toLongLong(), 5);
}

// Whatever replaces the note's content holds the note from its start until the page has
// carried the caret through it and says where: keys wait meanwhile, and a page started again
// later is given that place. A hold given up with nothing sent lets the note go as it was. A
// note followed to a new name goes to the page as the same text under that name, and what the
// page reports under the old name until it has it is the note's still.
void DocumentPluginTests::aReplacementHoldsTheNoteUntilThePageCarriedTheCaret()
{
    PluginRig rig;
    const QString path = rig.fixture.write(QStringLiteral("a.md"), "# A\n\nText.\n");
    rig.post(QStringLiteral("ready"));
    QVERIFY(rig.fixture.open(*rig.manager, path));
    rig.page->markdown = QStringLiteral("# A\n\nText.\n");
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());
    int sent = 0;
    connect(rig.plugin.get(), &DocumentPlugin::documentSent, [&] { ++sent; });

    NoteHold held = rig.manager->holdTheNote();
    QVERIFY(held.holds());
    QVERIFY(!rig.plugin->showsTheNoteAtItsPlace());
    held.letGo();
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());
    QCOMPARE(sent, 1);

    const QByteArray theirs = "# A\n\nText, theirs.\n";
    rig.fixture.write(QStringLiteral("a.md"), theirs);
    rig.page->deferReplacements = true;
    rig.page->place = {{QStringLiteral("anchor"), 13}, {QStringLiteral("head"), 13}, {QStringLiteral("top"), 0}};
    rig.manager->reloadFromDisk(path);
    QTRY_COMPARE(rig.page->replacements.size(), 1);
    QCOMPARE(rig.page->calls.last(), QStringLiteral("replaceContent [%1,%2]").arg(jsonText(QString::fromUtf8(theirs)), jsonText(path)));
    QVERIFY(!rig.plugin->showsTheNoteAtItsPlace());
    rig.page->answerReplacements();
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());
    QCOMPARE(sent, 2);
    rig.page->atPlace = true;
    rig.endThePage();
    rig.page->calls.clear();
    rig.post(QStringLiteral("ready"));
    QVERIFY2(rig.page->calls.filter(QStringLiteral("setPlace [{\"anchor\":13,\"head\":13,\"top\":0}")).size() == 1,
             qPrintable(rig.page->calls.join(QLatin1Char('\n'))));
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());

    const QString moved = rig.fixture.path(QStringLiteral("b.md"));
    QVERIFY(QFile::rename(path, moved));
    rig.manager->handleFileRenamed(QUrl::fromLocalFile(moved));
    QCOMPARE(rig.page->calls.last(), QStringLiteral("replaceContent [null,%1]").arg(jsonText(moved)));
    QVERIFY(!rig.plugin->showsTheNoteAtItsPlace());
    rig.post(QStringLiteral("docChanged"), {{QStringLiteral("filePath"), path}});
    QVERIFY(rig.manager->isModified());
    rig.page->answerReplacements();
    QVERIFY(rig.plugin->showsTheNoteAtItsPlace());
    QCOMPARE(rig.plugin->currentFilePath(), moved);
}
