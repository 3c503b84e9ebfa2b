// Times "Browse All Versions…" for a note with 50 stored versions: from the request
// to the window on screen, to the list holding every version, and to the newest
// version's text shown in its pane, for the first window of the process and for a
// second one. As in the app, where the note's editor is open, the web engine runs
// and an editor window keeps a spare editor page ready when the window is asked
// for. For comparison it times reading the same 50 files with cat and comparing
// the newest with the note with diff.
#include "Core/Editor/EditorSchemes.h"
#include "Features/Versions/VersionBrowser.h"
#include "Features/Versions/VersionBrowserWindow.h"
#include "Features/Versions/VersionPaneEditor.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "Platform/UserDefaults.h"
#include "UI/Editor/EditorWebViewWarmerProviderPlugin.h"

#include "BenchEnvironment.h"
#include "BenchTiming.h"
#include "DocumentTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QWindow>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <cstdio>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

constexpr int versionCount = 50;
constexpr int timeoutMs = 60000;

// A note of a few kilobytes whose edit number changes from version to version.
QByteArray noteText(int edit)
{
    QByteArray text = "# Meeting notes\n\n";
    for (int paragraph = 0; paragraph < 40; ++paragraph)
        text += "Paragraph " + QByteArray::number(paragraph) + ": the quick brown fox jumps over the lazy dog.\n\n";
    return text + "Edit " + QByteArray::number(edit) + " marks this version.\n";
}

// The text the pane's page shows, read from its document; empty until it has one.
QString shownText(VersionPaneEditor *pane)
{
    if (!pane->webView())
        return {}; // no page yet
    QString text;
    bool answered = false;
    pane->webView()->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                           [&](const QVariant &value) {
                                               text = value.toString();
                                               answered = true;
                                           });
    Bench::waitFor([&] { return answered; }, timeoutMs);
    return text;
}

struct Opening {
    double windowMs = -1;
    double listMs = -1;
    double firstVersionMs = -1;
};

Opening open(VersionBrowser &browser, DocumentManager &document, const QString &path)
{
    Opening times;
    QElapsedTimer clock;
    clock.start();
    browser.present(document, std::nullopt);
    auto *window = qobject_cast<VersionBrowserWindow *>(browser.window(path));
    if (!window || !Bench::waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, timeoutMs))
        return times;
    times.windowMs = double(clock.nsecsElapsed()) / 1e6;
    if (Bench::waitFor([&] { return window->versionList()->count() == versionCount; }, timeoutMs))
        times.listMs = double(clock.nsecsElapsed()) / 1e6;
    // The newest version's own number: the pane shows it as a difference against the
    // current text, so its words may sit beside the current ones ("Edit 4950 marks").
    const QString newest = QString::number(versionCount - 1);
    if (Bench::waitFor([&] { return shownText(window->versionPane()).contains(newest); }, timeoutMs))
        times.firstVersionMs = double(clock.nsecsElapsed()) / 1e6;
    window->close();
    QCoreApplication::processEvents();
    return times;
}

void print(const char *round, const Opening &times)
{
    const QByteArray prefix = QByteArray("versions.") + round;
    Bench::printValue((prefix + ".to_window").constData(), times.windowMs, "ms");
    Bench::printValue((prefix + ".to_full_list").constData(), times.listMs, "ms");
    Bench::printValue((prefix + ".to_first_version").constData(), times.firstVersionMs, "ms");
}

} // namespace

int main(int argc, char **argv)
{
    Bench::prepareWebEngineRun(true);
    registerSchemes();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir; // the shared settings store stays out of the user's files
    Platform::UserDefaults::setStandardFilePath(settingsDir.filePath(QStringLiteral("defaults.json")));

    DocumentFixture fixture;
    FakePage page;
    std::unique_ptr<DocumentManager> document = fixture.makeManager(page);
    const QString path = fixture.write(QStringLiteral("note.md"), noteText(versionCount));
    for (int edit = 0; edit < versionCount; ++edit) {
        fixture.advanceClock(60'000);
        fixture.versions.files().addVersion(path, noteText(edit), fixture.now);
    }
    if (!fixture.open(*document, path)) {
        std::fprintf(stderr, "versions: the note did not open\n");
        return 1;
    }

    // The editor window the command is given in, keeping its spare editor page.
    QWidget editorWindow;
    editorWindow.resize(1120, 760);
    editorWindow.show();
    Markloom::MarkloomWebViewPrewarmer spares(&EditorWebViewWarmerProviderPlugin::makeSpareWebView,
                                              [&editorWindow] { return &editorWindow; });
    const auto spareReady = [&spares] {
        spares.ensureSpare();
        if (!Bench::waitFor([&spares] { return spares.spareIsReady(); }, timeoutMs))
            std::fprintf(stderr, "versions: the spare editor page did not get ready\n");
    };

    VersionBrowser browser(fixture.versions);
    // As the app hands the window the editor window's spare, asking it for the next.
    browser.setSparePages([&spares] {
        Markloom::MarkloomWebView *page = spares.dequeue();
        if (page)
            spares.scheduleEnsureSpare(2.0);
        return page;
    });
    spareReady();
    const Opening first = open(browser, *document, path);
    spareReady();
    const Opening second = open(browser, *document, path);
    print("first", first);
    print("second", second);

    // The same reading and comparing done by standard tools.
    const QString folder = QFileInfo(fixture.versions.versions(path).constFirst().storedPath).absolutePath();
    const QString newestStored = fixture.versions.versions(path).constFirst().storedPath;
    const double toolsSeconds = Bench::timeProcess(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("cat '%1'/*.version > /dev/null; diff '%2' '%3' > /dev/null; true")
                                   .arg(folder, newestStored, path)},
        5);
    Bench::printValue("versions.cat_and_diff", toolsSeconds * 1000, "ms");
    if (toolsSeconds > 0 && second.firstVersionMs > 0)
        Bench::printValue("versions.second.first_version_vs_cat_and_diff", second.firstVersionMs / (toolsSeconds * 1000), "x");
    return first.firstVersionMs < 0 ? 1 : 0;
}
