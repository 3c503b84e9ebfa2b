/*
 * Drives HTML export and rich text copy from the action to its result without a browser or
 * dialogs. A fake script host hands the export plugin a fixed document, and callbacks in place of
 * the panels record the question asked, the failure or the clipboard data. Results are awaited
 * with the QTRY macros, which keep the event loop running while the work finishes.
 */
#include "EditorUITests.h"

#include "Core/Editor/Export/ExportPlugin.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"
#include "UI/Editor/Export/ExportActions.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;

namespace {

// Answers every page call with one export document.
class ExportingPage : public Markloom::ScriptHost {
public:
    void evaluate(const QString &, Completion completion) override
    {
        if (completion)
            completion(Outcome{QStringLiteral("<html><body><p>exported words</p></body></html>"), std::nullopt});
    }
    bool hasKeyboardFocus() const override { return false; }
    void takeKeyboardFocus() override {}
};

// The panel callbacks capture this, so a rig must stay where it was built and outlive the work it
// started.
struct ExportRig {
    Markloom::WebViewContext context;
    std::shared_ptr<ExportPlugin> plugin = std::make_shared<ExportPlugin>([] { return std::nullopt; });
    std::optional<QString> chosen;
    QStringList asked;
    QStringList failures;
    std::unique_ptr<QMimeData> clipboard;
    ExportActions::Panels panels;

    ExportRig()
    {
        auto *page = new ExportingPage;
        // The context owns the page as its QObject child and deletes it with itself.
        page->setParent(&context);
        context.bridge()->setScriptHost(page);
        context.install(plugin);
        panels.chooseFile = [this](ExportFiles::Kind kind, QWidget *, const QString &) {
            asked << ExportActions::title(kind) + QLatin1Char('|') + ExportFiles::proposedName(kind);
            // Returns whatever chosen holds; an empty optional plays the part of a cancelled
            // dialog.
            return chosen;
        };
        panels.showFailure = [this](const ExportFiles::Failure &failure, QWidget *) {
            failures << failure.title + QLatin1Char('|') + failure.reason;
        };
        // The callback takes ownership of the data and frees what an earlier copy left.
        panels.setClipboard = [this](QMimeData *data) { clipboard.reset(data); };
    }
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yet reads as empty, so a test can poll until it appears.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void ExportActionsTests::htmlIsWrittenWhereTheUserChose()
{
    QTemporaryDir dir;
    ExportRig rig;
    rig.chosen = dir.filePath(QStringLiteral("mine.html"));
    ExportActions::exportHTML(rig.plugin.get(), nullptr, QString(), rig.panels);
    QTRY_COMPARE(rig.asked, QStringList{QStringLiteral("Export HTML|export.html")});
    QTRY_VERIFY(contents(*rig.chosen).contains("exported words"));
    QVERIFY(rig.failures.isEmpty());

    // Cancelled: nothing written.
    rig.chosen.reset();
    ExportActions::exportHTML(rig.plugin.get(), nullptr, QString(), rig.panels);
    QTRY_COMPARE(rig.asked.size(), 2);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("mine.html")});
}

void ExportActionsTests::failedWriteIsShownNamingTheFile()
{
    QTemporaryDir dir;
    ExportRig rig;
    // The folder gone is never created, so opening the file fails, and the failure title names
    // just report.html, not the whole path.
    rig.chosen = dir.filePath(QStringLiteral("gone/report.html"));
    ExportActions::exportHTML(rig.plugin.get(), nullptr, QString(), rig.panels);
    QTRY_COMPARE(rig.failures.size(), 1);
    QVERIFY(rig.failures.first().startsWith(QStringLiteral("Couldn’t save “report.html”|")));
    QVERIFY(rig.failures.first().contains(QStringLiteral("No such file or directory")));
}

void ExportActionsTests::richTextGoesToTheClipboardAsHtmlAndText()
{
    ExportRig rig;
    ExportActions::copyAsRichText(rig.plugin.get(), rig.panels);
    QTRY_VERIFY(rig.clipboard);
    QVERIFY(rig.clipboard->hasHtml());
    QVERIFY(rig.clipboard->html().contains(QStringLiteral("<p>exported words</p>")));
    // The plain text is the document's body without its tags.
    QCOMPARE(rig.clipboard->text(), QStringLiteral("exported words"));

    // Without an editor's export plugin nothing happens.
    ExportActions::copyAsRichText(nullptr, rig.panels);
    ExportActions::exportPDF(nullptr, nullptr, QString(), rig.panels);
    QVERIFY(rig.asked.isEmpty());
}
