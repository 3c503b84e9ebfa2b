// Autosave speed: a 1 MB document autosaved 1,000 times through the document model
// (page pull, version-store check, atomic write with fsync, watch renewal), against
// `cp` writing the same content, for the ratio.
#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentPrompter.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Settings/AppSettings.h"
#include "Platform/StandardFolders.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Tessaryn;

namespace {

// Shared by both measurements: `timeAutosaves` and `timeCopies` each take this many timings, so
// their medians and 99th percentiles rest on equally many samples.
constexpr int iterations = 1000;
constexpr int documentBytes = 1024 * 1024;

// Stands in for the dialogs so that no question can hold up the run. Every question gets a fixed
// answer that writes nothing elsewhere, and a failed save leaves a line on stderr.
class SilentPrompter : public DocumentPrompter {
public:
    SaveAnswer askToSaveChanges(const QString &) override { return SaveAnswer::cancel; }
    void showPullFailed(const QString &) override {}
    std::optional<QString> chooseSaveLocation(const QString &, const QString &) override { return std::nullopt; }
    void showSaveFailed(const QString &, const DocumentError &error) override
    {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error.description));
    }
    ExternalChangeAnswer askAboutExternalChange(const QString &, bool) override { return ExternalChangeAnswer::keepMine; }
};

void print(const char *name, double value, const char *unit)
{
    std::printf("%s: %.3f %s\n", name, value, unit);
}

// Picks the value at the rounded rank, without interpolating. `values` is a copy, so sorting
// leaves the caller's list in its order of measurement. It must not be empty, since `size() - 1`
// would wrap around.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    // With 1,000 values, 0.5 gives 499.5 + 0.5, index 500, and 0.99 gives 989.01 + 0.5, cut to
    // index 989.
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

// Holds ASCII characters alone, so the length counted here in UTF-16 units is also the length in
// UTF-8 bytes. The cut at the end may fall inside a line.
QString makeDocument()
{
    QString text;
    text.reserve(documentBytes);
    int line = 0;
    while (text.size() < documentBytes)
        text += QStringLiteral("Line %1 of a long note, with *emphasis* and a [link](other.md).\n").arg(++line);
    text.truncate(documentBytes);
    return text;
}

// Takes `text` by value because each round edits it, while the caller's copy goes on unchanged to
// `timeCopies`.
std::vector<double> timeAutosaves(const QString &folder, QString text)
{
    // The order of these locals matters: the manager is given pointers to the settings, versions
    // and prompter, so it comes last and is destroyed first.
    Platform::UserDefaults defaults(folder + QStringLiteral("/defaults.json"));
    AppSettings settings(defaults);
    VersionStore versions(Platform::FileVersionStore(folder + QStringLiteral("/Versions")), settings);
    SilentPrompter prompter;
    DocumentManager::Dependencies dependencies;
    dependencies.settings = &settings;
    dependencies.versions = &versions;
    dependencies.prompter = &prompter;
    DocumentManager manager(dependencies);

    const QString path = folder + QStringLiteral("/note.md");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    file.close();

    bool loaded = false;
    manager.loadDocument(QUrl::fromLocalFile(path), [&](std::optional<DocumentError>) { loaded = true; });
    // Loading reports back through a callback, so the event loop has to run until it arrives. The
    // timed rounds start with the note loaded.
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Captures `text` by reference, so each save pulls the latest edit, and answers at once
    // instead of waiting for a page.
    manager.textProvider = [&text](DocumentManager::TextCompletion done) { done(text); };

    std::vector<double> timings;
    timings.reserve(iterations);
    for (int i = 0; i < iterations; ++i) {
        // Writes one ASCII letter over one character, so the size stays at 1 MB: round 27 puts 'b'
        // at position 27.
        text[i % text.size()] = QLatin1Char('a' + i % 26);
        manager.markModified();
        QElapsedTimer timer;
        timer.start();
        bool saved = false;
        // No event loop runs between this call and the check below, so a round counts as complete
        // only if the save ends within the call. A round that does not is reported, and its time
        // stays in the list.
        manager.autoSaveIfNeeded([&] { saved = true; });
        timings.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!saved || manager.isModified())
            std::fprintf(stderr, "autosave %d did not complete\n", i);
        // Runs after the timing is taken, so handling the file's change is not part of the figure.
        QCoreApplication::processEvents(); // let the watch see the replacement, as the app would
    }
    manager.stopWatchingFile();
    return timings;
}

// Returns an empty list when `cp` is not found, which `main` checks before it asks for
// percentiles.
std::vector<double> timeCopies(const QString &folder, const QString &text)
{
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    if (cp.isEmpty())
        return {};
    const QString source = folder + QStringLiteral("/source.md");
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    file.close();
    const QString target = folder + QStringLiteral("/copy.md");
    std::vector<double> timings;
    timings.reserve(iterations);
    for (int i = 0; i < iterations; ++i) {
        // The time covers starting the process as well as the copy. The first round creates the
        // target and later ones overwrite it.
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(cp, {source, target});
        process.waitForFinished();
        timings.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return timings;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(Platform::StandardFolders::privateTempFolder() + QStringLiteral("/bench-save-XXXXXX"));
    const QString text = makeDocument();

    const std::vector<double> saves = timeAutosaves(dir.path(), text);
    const double saveMedian = percentile(saves, 0.5);
    print("save.autosave_1mb.median", saveMedian, "ms");
    print("save.autosave_1mb.p99", percentile(saves, 0.99), "ms");

    const std::vector<double> copies = timeCopies(dir.path(), text);
    // Leaves before `percentile` could get an empty list; the autosave figures are already
    // printed, so the run still counts as a success.
    if (copies.empty()) {
        std::fprintf(stderr, "cp not found; its timings are left out\n");
        return 0;
    }
    const double copyMedian = percentile(copies, 0.5);
    print("save.cp_1mb.median", copyMedian, "ms");
    print("save.cp_1mb.p99", percentile(copies, 0.99), "ms");
    // Above 1 the autosave is slower than `cp`: 6 ms against 2 ms prints 3.000.
    print("save.autosave_vs_cp.median", saveMedian / copyMedian, "ratio");
    return 0;
}
