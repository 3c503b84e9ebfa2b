// A note of 100 MB is open with 50 stored versions of its size, each agreeing with the text
// on the screen up to its last line (the most a comparison has to read), when another program
// rewrites the note and the note reloads it (the policy "reload"): the note's text is kept as
// a version unless one holds it, the file's new text kept too, and the new text shown. Prints
// the time from the write to the new text shown, and the longest the interface's thread was
// away from its event loop meanwhile (a timer ticking every millisecond measures it), beside
// `cmp` comparing the note with the 50 versions, the reading and comparing the reload needs.
// Before that, the same for the note's own save (its previous text kept as a version first):
// the time to the text saved and the longest stall of the interface's thread.
#include "BenchTiming.h"
#include "DocumentTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include <cstdio>
#include <utility>

using namespace Tessaryn;
using namespace Tessaryn::Testing;

namespace {

constexpr int versionCount = 50;
constexpr qsizetype noteBytes = 100 * 1024 * 1024;
constexpr int timeoutMs = 600000;

// Paragraphs of a long note, `last` its last line, of exactly `noteBytes` bytes.
QByteArray noteText(const QByteArray &last)
{
    QByteArray text;
    text.reserve(noteBytes);
    text += "# A long note\n\n";
    const QByteArray paragraph = "The quick brown fox jumps over the lazy dog, paragraph after paragraph.\n\n";
    while (text.size() + paragraph.size() + 64 < noteBytes)
        text += paragraph;
    QByteArray end = last;
    end.append(noteBytes - text.size() - end.size() - 1, ' ');
    return text + end + '\n';
}

// The note opened, its text shown; the test fixture's own wait is too short for a note this
// long on a busy machine.
bool openNote(DocumentManager &document, const QString &path)
{
    bool finished = false;
    bool failed = false;
    QSignalSpy shown(&document, &DocumentManager::markdownToShow);
    document.openDocument(QUrl::fromLocalFile(path), [&](std::optional<DocumentError> error) {
        finished = true;
        failed = error.has_value();
    });
    return Bench::waitFor([&] { return finished && (failed || !shown.isEmpty()); }, timeoutMs) && !failed;
}

bool autosave(DocumentManager &document)
{
    bool done = false;
    return document.autoSaveIfNeeded([&done] { done = true; }) && Bench::waitFor([&done] { return done; }, timeoutMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DocumentFixture fixture;
    fixture.defaults.set(QStringLiteral("externalChangePolicy"), QStringLiteral("reload"));
    FakePage page;
    std::unique_ptr<DocumentManager> document = fixture.makeManager(page);
    const QByteArray shown = noteText("The last line as the note shows it.");
    const QString path = fixture.write(QStringLiteral("note.md"), shown);
    for (int version = 0; version < versionCount; ++version) {
        fixture.advanceClock(60'000);
        fixture.versions.files().addVersion(path, noteText("Version " + QByteArray::number(version) + " ends so."), fixture.now);
    }
    fixture.advanceClock(600'000);
    if (!openNote(*document, path)) {
        std::fprintf(stderr, "reload: the note did not open\n");
        return 1;
    }
    // The interface's thread: a timer due every millisecond, and the longest gap between ticks.
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    // The note shows text that is in no version yet, as after a save within the throttle. Its
    // save keeps the file's previous text as a version first (none holds it yet).
    page.type(*document, QString::fromUtf8(noteText("The last line as the note shows it, edited.")));
    QElapsedTimer clock;
    sinceTick.start();
    heartbeat.start();
    clock.start();
    if (!autosave(*document)) {
        std::fprintf(stderr, "reload: the note was not saved\n");
        return 1;
    }
    const double saveMs = double(clock.nsecsElapsed()) / 1e6;
    // A save done whole before the loop ran again shows as the gap to now.
    longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
    heartbeat.stop();
    const qint64 saveStallNs = std::exchange(longestGapNs, 0);
    Bench::printValue("save.100mb_50_versions.to_saved", saveMs, "ms");
    Bench::printValue("save.100mb_50_versions.longest_interface_stall", double(saveStallNs) / 1e6, "ms");

    const QByteArray theirs = noteText("Written by another program.");
    const QString expected = QString::fromUtf8(theirs);
    // The other program's text is written beside the note first: only its taking the note's
    // place is timed, not this process writing 100 MB.
    const QString written = fixture.write(QStringLiteral(".theirs"), theirs);
    sinceTick.start();
    heartbeat.start();
    clock.restart();
    // Takes the note's place in one step, as an editor or a sync tool saves (QFile::rename
    // never replaces a file).
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) != 0) {
        std::fprintf(stderr, "reload: the other program's text did not take the note's place\n");
        return 1;
    }
    // The ends of the texts tell the new one apart; the whole is compared once it came.
    const QStringView expectedEnd = QStringView(expected).right(64);
    const bool reloaded = Bench::waitFor(
        [&] { return page.text.size() == expected.size() && QStringView(page.text).right(64) == expectedEnd; }, timeoutMs);
    const double reloadMs = double(clock.nsecsElapsed()) / 1e6;
    longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
    heartbeat.stop();
    if (!reloaded || page.text != expected) {
        std::fprintf(stderr, "reload: the note did not show the new text\n");
        return 1;
    }
    Bench::printValue("reload.100mb_50_versions.to_new_text", reloadMs, "ms");
    Bench::printValue("reload.100mb_50_versions.longest_interface_stall", double(longestGapNs) / 1e6, "ms");

    // The same comparisons done by a standard tool: the note's text against every version.
    QStringList stored;
    for (const Platform::FileVersion &version : fixture.versions.versions(path))
        stored << version.storedPath;
    const QString shownCopy = fixture.write(QStringLiteral(".shown"), shown);
    const double cmpSeconds = Bench::timeBest(
        [&] {
            for (const QString &version : std::as_const(stored)) {
                QProcess cmp;
                cmp.start(QStringLiteral("cmp"), {QStringLiteral("-s"), shownCopy, version});
                cmp.waitForFinished(-1);
            }
        },
        1);
    Bench::printValue("reload.cmp_with_every_version", cmpSeconds * 1000, "ms");
    std::printf("reload.to_new_text_to_cmp_ratio: %.2f\n", reloadMs / 1000 / cmpSeconds);
    std::printf("reload.longest_stall_to_cmp_ratio: %.4f\n", double(longestGapNs) / 1e9 / cmpSeconds);
    std::printf("save.to_saved_to_cmp_ratio: %.2f\n", saveMs / 1000 / cmpSeconds);
    std::printf("save.longest_stall_to_cmp_ratio: %.4f\n", double(saveStallNs) / 1e9 / cmpSeconds);
    return 0;
}
