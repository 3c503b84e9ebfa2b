/*
 * Writes real files into a temporary directory, opens them in a FilePaneView and checks the viewer
 * it picks and what that viewer shows. Files makes the file and its URL, the pane turns the URL
 * into a viewer, and the test casts that viewer to its concrete class to read its state. Loading
 * may finish later, so the tests wait on a signal or poll before they compare. Tests that may meet
 * a movie or sound hand the pane the fakePlayer factory, which keeps the media framework out.
 * Selecting and deselecting a tab is played by setActive.
 */
#include "TabContentTests.h"

#include "UI/TabContent/ContentActivityWatcher.h"
#include "UI/TabContent/FilePaneView.h"
#include "UI/TabContent/ImagePane.h"
#include "UI/TabContent/ImageScrollView.h"
#include "UI/TabContent/MoviePane.h"
#include "UI/TabContent/MoviePlayer.h"
#include "UI/TabContent/PdfPane.h"
#include "UI/TabContent/PreviewPane.h"

#include "PanorelViews/Public/PanorelContent.h"
#include "TestSupport/Pipe.h"
#include "TestSupport/StandInOpener.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;

namespace {

// A player without a media framework: it records what the pane asks of it.
class FakePlayer : public MoviePlayer {
public:
    QUrl source() const override { return m_source; }
    void setSource(const QUrl &url) override
    {
        m_source = url;
        // Counts every call, also one with the URL already set, so a test can tell a pane that
        // skipped the call from one that repeated it.
        ++sourcesSet;
    }
    void setVideoSink(QVideoSink *) override {}
    bool hasVideo() const override { return m_hasVideo; }
    bool isPlaying() const override { return m_playing; }
    void play() override { setPlaying(true); }
    void pause() override { setPlaying(false); }
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 90'000; }
    void setPosition(qint64) override {}

    // What the media framework learns once it has read the source.
    void setHasVideo(bool hasVideo)
    {
        // The value is stored before the signal goes out, so a slot that asks hasVideo() already
        // reads the new answer.
        m_hasVideo = hasVideo;
        emit hasVideoChanged(hasVideo);
    }

    int sourcesSet = 0;

private:
    void setPlaying(bool playing)
    {
        // Only a real change is signalled: pausing a player that is not playing emits nothing.
        if (playing == m_playing)
            return;
        m_playing = playing;
        emit playingChanged(playing);
    }
    QUrl m_source;
    bool m_playing = false;
    bool m_hasVideo = false;
};

// Handed to FilePaneView as a function, so the pane makes and keeps its own player; a test gets
// back to it through MoviePane::player().
std::unique_ptr<MoviePlayer> fakePlayer()
{
    return std::make_unique<FakePlayer>();
}

// Two one-pixel frames, red then blue, looping.
const QByteArray twoFrameGif = QByteArray::fromHex(
    "474946383961010001008000" "00ff00000000ff"
    "21ff0b4e45545343415045322e300301000000"
    "21f90400" "0a000000" "2c00000000010001000002024401" "00"
    "21f90400" "0a000000" "2c0000000001000100000202" "4c0100"
    "3b");

// The directory and its content go away with this object. The tests declare it before the pane, so
// the pane is destroyed first and its files outlive it.
struct Files {
    QTemporaryDir dir;

    // Gives an empty URL when the file cannot be opened. An existing file of that name is
    // replaced. The QFile closes as the function returns, so the bytes are on disk before a viewer
    // gets the URL.
    QUrl write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
    QUrl png(const QString &name, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(name);
        return image.save(path, "PNG") ? QUrl::fromLocalFile(path) : QUrl();
    }
    // Makes a PDF of one page. The painter is declared after the writer and so is destroyed first,
    // which ends the painting and completes the file before the caller can use the URL.
    QUrl pdf(const QString &name, const QString &text) const
    {
        const QString path = dir.filePath(name);
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), text);
        return QUrl::fromLocalFile(path);
    }
};

// Sets the activity on the content widget itself, the way a test plays a tab being selected (true)
// or deselected (false).
void setActive(QWidget *content, bool active)
{
    Panorel::ContentActivity::of(content)->setActive(active);
}

// Looks at the root and at its descendants of any depth, since one child that accepts drops is
// enough to take a file dropped over it. Qt's text editing widgets accept drops by default, so a
// viewer has to switch that off for them too.
bool refusesDrops(const QWidget *root)
{
    if (root->acceptDrops())
        return false;
    for (const QWidget *child : root->findChildren<QWidget *>())
        if (child->acceptDrops())
            return false;
    return true;
}

} // namespace

void ViewerPaneTests::init()
{
    // Files creates its directory under the temporary path; without that path the tests would fail
    // later on empty URLs, with a less clear message.
    QVERIFY(QDir::temp().exists());
}

void ViewerPaneTests::activityIsReportedAfterTheFirstValue()
{
    QWidget content;
    // The content is the watcher's parent and deletes it.
    auto *watcher = new ContentActivityWatcher(&content);
    QSignalSpy activated(watcher, &ContentActivityWatcher::activated);
    QSignalSpy deactivated(watcher, &ContentActivityWatcher::deactivated);
    setActive(&content, true); // the first value: where it starts
    QCOMPARE(activated.size(), 0);
    QVERIFY(watcher->isActive());
    // Of these three calls the first repeats the value and reports nothing, the second gives the
    // one deactivated and the third the one activated.
    setActive(&content, true);
    setActive(&content, false);
    setActive(&content, true);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(deactivated.size(), 1);

    // A content that already had a value when watched starts from it.
    QWidget shown;
    // Set before the watcher exists, so false is its starting value and the next true counts as a
    // change. Had the watcher started without a value, that true would only have been its first
    // one and gone unreported.
    setActive(&shown, false);
    auto *late = new ContentActivityWatcher(&shown);
    QSignalSpy lateActivated(late, &ContentActivityWatcher::activated);
    setActive(&shown, true);
    QCOMPARE(lateActivated.size(), 1);
}

// The viewer column holds the class name with its namespace, as the meta-object reports it, so
// renaming or moving a viewer class means changing these rows.
void ViewerPaneTests::viewerPerKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("viewer");
    QTest::newRow("pdf") << "a.pdf" << "Tessaryn::PdfPane";
    QTest::newRow("upper-case png") << "a.PNG" << "Tessaryn::ImagePane";
    QTest::newRow("gif") << "a.gif" << "Tessaryn::ImagePane";
    QTest::newRow("movie") << "a.mp4" << "Tessaryn::MoviePane";
    QTest::newRow("sound") << "a.mp3" << "Tessaryn::MoviePane";
    QTest::newRow("zip archive") << "a.zip" << "Tessaryn::PreviewPane";
    QTest::newRow("word-processor document") << "a.docx" << "Tessaryn::PreviewPane";
    QTest::newRow("folder") << "folder/" << "Tessaryn::PreviewPane";
}

void ViewerPaneTests::viewerPerKind()
{
    QFETCH(QString, name);
    QFETCH(QString, viewer);
    Files files;
    // Only the folder is created. The other rows name files that do not exist, so their viewer has
    // to follow from the name alone.
    QDir(files.dir.path()).mkdir(QStringLiteral("folder"));
    FilePaneView pane(QUrl::fromLocalFile(files.dir.filePath(name)), nullptr, nullptr, fakePlayer);
    QVERIFY(pane.viewer());
    // Compares the exact class; a cast would also accept a subclass.
    QCOMPARE(pane.viewer()->metaObject()->className(), viewer);
}

void ViewerPaneTests::pdfOpensAndReloadsOnlyForAnotherPath()
{
    Files files;
    const QUrl first = files.pdf(QStringLiteral("one.pdf"), QStringLiteral("first"));
    const QUrl second = files.pdf(QStringLiteral("two.pdf"), QStringLiteral("second"));
    FilePaneView pane(first, nullptr);
    auto *pdf = qobject_cast<PdfPane *>(pane.viewer());
    QVERIFY(pdf);
    QTRY_COMPARE(pdf->document()->status(), QPdfDocument::Status::Ready);
    QCOMPARE(pdf->document()->pageCount(), 1);

    // Attached once the first document is ready, so it counts only what the following setUrl calls
    // cause.
    QSignalSpy statuses(pdf->document(), &QPdfDocument::statusChanged);
    pane.setUrl(first); // a re-render of the same file keeps the document
    // Differs from the first URL as a value but has the same path, and the path decides whether
    // the document is loaded again.
    QUrl sameWithPage = first;
    sameWithPage.setFragment(QStringLiteral("page=2"));
    pane.setUrl(sameWithPage);
    QCOMPARE(statuses.size(), 0);

    pane.setUrl(second); // another PDF: same viewer, new document
    // The pdf pointer stays usable below only because the pane keeps its viewer for another file
    // of the same kind.
    QCOMPARE(pane.viewer(), pdf);
    QTRY_COMPARE(pdf->document()->status(), QPdfDocument::Status::Ready);
    QCOMPARE(pane.url(), second);

    pane.setUrl(files.write(QStringLiteral("broken.pdf"), "not a pdf")); // unreadable: an empty view
    // Either sign counts as an empty view: the document reports an error, or it has no pages.
    QTRY_VERIFY(pdf->document()->status() == QPdfDocument::Status::Error || pdf->document()->pageCount() == 0);
}

void ViewerPaneTests::imageFitsCentresAndScrolls()
{
    Files files;
    const QUrl large = files.png(QStringLiteral("large.png"), QSize(2000, 1500));
    const QUrl small = files.png(QStringLiteral("small.png"), QSize(100, 100));
    FilePaneView pane(large, nullptr);
    pane.resize(400, 300);
    pane.show();
    auto *image = qobject_cast<ImagePane *>(pane.viewer());
    QVERIFY(image);
    ImageScrollView *view = image->scrollView();
    QTRY_COMPARE(view->imageSize(), QSizeF(2000, 1500));
    // Both sides give the same factor, 400 / 2000 = 0.2 and 300 / 1500 = 0.2. It holds only while
    // the image has the whole pane: a margin or frame around the view would make the factor
    // smaller.
    QTRY_VERIFY(qAbs(view->magnification() - 0.2) < 1e-6);

    // The user's zoom stays while the pane is resized.
    view->zoomTo(1.0);
    // Fitting the image again would give min(500 / 2000, 350 / 1500), about 0.233, so a
    // magnification still at 1.0 shows that the user's zoom won.
    pane.resize(500, 350);
    QCoreApplication::processEvents();
    QCOMPARE(view->magnification(), 1.0);

    // Arrow Up from the middle moves the visible part 48 points up.
    view->scrollToOrigin(QPointF(600, 500));
    // Read back from the view instead of assumed, so the steps are measured from where it really
    // stands. At zoom 1.0 the origin lies well inside the 2000 by 1500 image, so no edge cuts a
    // step short.
    const QPointF before = view->visibleOrigin();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(view->visibleOrigin(), before - QPointF(0, arrowScrollStep));
    QTest::keyClick(view, Qt::Key_Right);
    // The second step adds to the first: x has moved one step right, while y is still one step
    // above the start.
    QCOMPARE(view->visibleOrigin(), before + QPointF(arrowScrollStep, -arrowScrollStep));

    // A small image is shown at its natural size, centred.
    QSignalSpy shown(image, &ImagePane::imageShown);
    // Created before the URL changes, so the signal cannot be missed.
    pane.setUrl(small);
    QVERIFY(shown.wait());
    QCOMPARE(pane.viewer(), image);
    // An image smaller than the pane is not enlarged to fill it.
    QCOMPARE(view->magnification(), 1.0);
    const QSizeF viewport = view->viewport()->size();
    // Centring a small image gives a negative origin, because the visible part begins left of and
    // above the image. With a viewport of 500 by 350 it is ((100 - 500) / 2, (100 - 350) / 2) =
    // (-200, -125).
    QCOMPARE(view->visibleOrigin(), QPointF((100 - viewport.width()) / 2, (100 - viewport.height()) / 2));

    // The same path is not read again.
    pane.setUrl(small);
    // Gives a second load time to report itself; the count then still holds only the one signal
    // waited for above.
    QTest::qWait(50);
    QCOMPARE(shown.size(), 1);
}

void ViewerPaneTests::animatedImagePlays()
{
    Files files;
    const QUrl gif = files.write(QStringLiteral("blink.gif"), twoFrameGif);
    FilePaneView pane(gif, nullptr);
    auto *image = qobject_cast<ImagePane *>(pane.viewer());
    QVERIFY(image);
    // There is no movie until the file has been read, so this polls before the movie is used.
    QTRY_VERIFY(image->movie());
    QVERIFY(image->movie()->isValid());
    QCOMPARE(image->movie()->frameCount(), 2);
    QCOMPARE(image->movie()->state(), QMovie::Running);
    QCOMPARE(image->scrollView()->imageSize(), QSizeF(1, 1));

    // A still image replaces the animation.
    pane.setUrl(files.png(QStringLiteral("still.png"), QSize(10, 10)));
    // Waiting for the new size first makes sure the still image has arrived before the movie is
    // expected to be gone.
    QTRY_COMPARE(image->scrollView()->imageSize(), QSizeF(10, 10));
    QVERIFY(!image->movie());
}

void ViewerPaneTests::moviePausesWhenDeselectedAndNeverResumes()
{
    Files files;
    const QUrl movie = files.write(QStringLiteral("clip.mp4"), "stand-in");
    FilePaneView pane(movie, nullptr, nullptr, fakePlayer);
    pane.show();
    auto *viewer = qobject_cast<MoviePane *>(pane.viewer());
    QVERIFY(viewer);
    // A static cast is right because the factory above makes nothing but FakePlayer, which has no
    // Q_OBJECT macro of its own for qobject_cast to go by.
    auto *player = static_cast<FakePlayer *>(viewer->player());
    QCOMPARE(player->source(), movie);
    QVERIFY(!player->isPlaying()); // never starts by itself

    // This first value is only where the activity starts; the false after play() is the change
    // that has to pause the player.
    setActive(&pane, true);
    player->play();
    setActive(&pane, false); // another tab selected in the pane
    QVERIFY(!player->isPlaying());
    // A widget has the keyboard focus only in the active window, so the window is activated and
    // waited for before the focus is checked. The focus is put on the pane first, and selecting
    // the tab must bring it to the viewer's focus target.
    pane.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pane));
    pane.setFocus();
    setActive(&pane, true); // selected again: focused, not playing
    QVERIFY(!player->isPlaying());
    QVERIFY(viewer->focusTarget()->hasFocus());

    pane.setUrl(movie);
    // The pane was given the same URL again and the player was not: the count stays at the one
    // call made when the pane opened.
    QCOMPARE(player->sourcesSet, 1);
    const QUrl sound = files.write(QStringLiteral("tune.mp3"), "stand-in");
    pane.setUrl(sound);
    // Sound and movies share one viewer class, so going from mp4 to mp3 keeps the viewer, and with
    // it the player pointer used here.
    QCOMPARE(pane.viewer(), viewer);
    QCOMPARE(player->source(), sound);
    QCOMPARE(player->sourcesSet, 2);

    // Times are in milliseconds and show whole seconds. 75,400 is 75.4 seconds, shown as 1:15;
    // 3,725,000 is 3,725 seconds, or 1 hour, 2 minutes and 5 seconds, where the minutes get a
    // leading zero behind the hours.
    QCOMPARE(MoviePane::timeText(0), u"0:00");
    QCOMPARE(MoviePane::timeText(75'400), u"1:15");
    QCOMPARE(MoviePane::timeText(3'725'000), u"1:02:05");
}

void ViewerPaneTests::previewShowsFactsAndText()
{
    Files files;
    const QUrl json = files.write(QStringLiteral("data.json"), "{\"a\": 1}\n");
    FilePaneView pane(json, nullptr);
    auto *preview = qobject_cast<PreviewPane *>(pane.viewer());
    QVERIFY(preview);
    QSignalSpy shown(preview, &PreviewPane::previewShown);
    QVERIFY(shown.wait());
    QCOMPARE(preview->facts().name, u"data.json");
    // The nine bytes are the eight characters of {"a": 1} and the line break.
    QCOMPARE(preview->facts().size, std::optional<qint64>(9));
    QVERIFY(preview->facts().isText);
    QCOMPARE(preview->textView()->toPlainText(), u"{\"a\": 1}\n");
    // The list is used again after the URL has changed twice, so the folder and the missing file
    // have to be shown by the same pane with the same button.
    const auto buttons = preview->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), u"Open with Default Application");
    QVERIFY(buttons.first()->isEnabled());

    // A folder: its kind, no size, no text.
    QDir(files.dir.path()).mkdir(QStringLiteral("notes"));
    pane.setUrl(QUrl::fromLocalFile(files.dir.filePath(QStringLiteral("notes"))));
    QVERIFY(shown.wait());
    QVERIFY(preview->facts().isFolder);
    QCOMPARE(preview->facts().name, u"notes");
    // A folder has no size at all, which is not the same as a size of zero.
    QVERIFY(!preview->facts().size);
    QVERIFY(!preview->facts().isText);

    // A file that is gone: its name, nothing to open.
    pane.setUrl(QUrl::fromLocalFile(files.dir.filePath(QStringLiteral("gone.zip"))));
    QVERIFY(shown.wait());
    QVERIFY(!preview->facts().exists);
    QVERIFY(!buttons.first()->isEnabled());

    // The expected text comes from the same default locale, so the check holds whichever decimal
    // sign that locale uses. SI units count in thousands, which makes 1500 bytes 1.5 kB.
    QCOMPARE(PreviewFacts::sizeText(1500), QLocale().formattedDataSize(1500, 1, QLocale::DataSizeSIFormat));
}

void ViewerPaneTests::openWithDefaultApplicationShowsWhatWouldRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("runBit");
    QTest::addColumn<bool>("opened"); // else: its folder is shown
    // (Not JSON: the type registry files it under scripts, so links show it in its folder too.)
    QTest::newRow("a data file") << "table.csv" << QByteArray("a,b\n1,2\n") << false << true;
    // Held back for what it is: a desktop entry names a program to start, and it needs no run bit
    // to be shown in its folder.
    QTest::newRow("a launcher") << "evil.desktop" << QByteArray("[Desktop Entry]\nType=Application\nExec=sh\n") << false
                                << false;
    QTest::newRow("a script with the run bit") << "run.sh" << QByteArray("#!/bin/sh\necho hi\n") << true << false;
    // Here the run bit alone decides, although neither the name nor the content is a script's.
    QTest::newRow("a text file with the run bit") << "notes.txt" << QByteArray("hello\n") << true << false;
}

void ViewerPaneTests::openWithDefaultApplicationShowsWhatWouldRun()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, runBit);
    QFETCH(bool, opened);
    Files files;
    const QUrl file = files.write(name, bytes);
    // The bit is added to the permissions the file has, so it stays readable for the preview.
    if (runBit)
        QVERIFY(QFile::setPermissions(file.toLocalFile(), QFile::permissions(file.toLocalFile()) | QFile::ExeOwner));
    // No session bus answers here: showing a file in its folder opens the folder.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Replaced before the opener and the pane exist, so that neither of them starts out with the
    // real address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessaryn-test-bus");
    TestSupport::StandInOpener opener;
    // Runs also when a failed check returns early, so later tests get the old environment back. A
    // null value means the variable was not set and has to be removed again; a variable that was
    // set but empty is put back as empty.
    const auto restore = qScopeGuard([&bus] {
        if (bus.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    });

    FilePaneView pane(file, nullptr);
    auto *preview = qobject_cast<PreviewPane *>(pane.viewer());
    QVERIFY(preview);
    QSignalSpy shown(preview, &PreviewPane::previewShown);
    QVERIFY(shown.wait());
    QPushButton *open = preview->findChild<QPushButton *>();
    QVERIFY(open && open->isEnabled());
    open->click();
    // Compares the whole list, so exactly one thing may be handed over: the file itself or the
    // directory that holds it. It polls because the hand-over may come after the click returns.
    QTRY_COMPARE(opener.handed(), QStringList{opened ? file.toLocalFile() : files.dir.path()});
}

// One name for each viewer class, matching the four branches of the test below.
void ViewerPaneTests::viewersNeverWaitOnAPipe_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("image") << "picture.png";
    QTest::newRow("pdf") << "paper.pdf";
    QTest::newRow("movie") << "clip.mp4";
    QTest::newRow("preview") << "notes.txt";
}

void ViewerPaneTests::viewersNeverWaitOnAPipe()
{
    QFETCH(QString, name);
    Files files;
    // The pipe must be there before the pane, which then meets it on its first look at the path.
    // Opening a pipe for reading normally blocks until someone opens it for writing; nobody does
    // here, so a viewer that tried it could hang the window.
    TestSupport::Pipe pipe(files.dir.filePath(name));
    FilePaneView pane(QUrl::fromLocalFile(files.dir.filePath(name)), nullptr, nullptr, fakePlayer);
    // Each viewer has its own sign of having loaded nothing. Image and preview report when they
    // are done and are waited for; the PDF and movie viewers are asked directly.
    if (auto *image = qobject_cast<ImagePane *>(pane.viewer())) {
        QSignalSpy shown(image, &ImagePane::imageShown);
        QVERIFY(shown.wait());
        QVERIFY(image->scrollView()->imageSize().isEmpty());
    } else if (auto *pdf = qobject_cast<PdfPane *>(pane.viewer())) {
        QCOMPARE(pdf->document()->pageCount(), 0);
    } else if (auto *movie = qobject_cast<MoviePane *>(pane.viewer())) {
        // An empty source means the pane never passed the path on to the player, which would have
        // opened it by itself.
        QVERIFY(movie->player()->source().isEmpty());
    } else {
        auto *preview = qobject_cast<PreviewPane *>(pane.viewer());
        QVERIFY(preview);
        QSignalSpy shown(preview, &PreviewPane::previewShown);
        QVERIFY(shown.wait());
        QVERIFY(preview->textView()->toPlainText().isEmpty());
    }
    // Asked last, after the viewer has had its chance to read. Showing nothing is not enough: the
    // pipe must not have been opened for reading either.
    QVERIFY2(!pipe.heldAReader(), "the viewer opened the pipe for reading");
}

// A sound file shows the controls and its name; a movie its pictures. Neither
// puts a native window in the pane: the window's palettes and popovers must
// draw over every tab's content.
void ViewerPaneTests::soundShowsItsNameAndMoviesDrawUnderOverlays()
{
    Files files;
    const QUrl sound = files.write(QStringLiteral("tune.mp3"), "stand-in");
    FilePaneView pane(sound, nullptr, nullptr, fakePlayer);
    pane.resize(400, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    auto *viewer = qobject_cast<MoviePane *>(pane.viewer());
    QVERIFY(viewer);
    auto *player = static_cast<FakePlayer *>(viewer->player());
    const auto visibleLabelSaying = [viewer](const QString &text) {
        const QList<QLabel *> labels = viewer->findChildren<QLabel *>();
        return std::any_of(labels.cbegin(), labels.cend(),
                           [&](const QLabel *label) { return label->isVisible() && label->text() == text; });
    };
    // Measures the video area without naming its class: the largest visible direct child that is
    // not a label. Labels are left out because the one with the file name may take up much of the
    // pane.
    const auto largestOtherChild = [viewer] {
        int area = 0;
        for (QWidget *child : viewer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !qobject_cast<QLabel *>(child))
                area = std::max(area, child->width() * child->height());
        }
        return area;
    };
    QVERIFY(visibleLabelSaying(QStringLiteral("tune.mp3")));
    // If the viewer fills the pane of 400 by 300, its area is 120,000: the controls have to stay
    // under 30,000 here, and the pictures have to take more than 60,000 further down.
    QVERIFY2(largestOtherChild() < viewer->width() * viewer->height() / 4, "a sound file shows a video area");

    // The file is still the mp3. What brings the pictures and hides the name is the player's
    // report, not the file's extension.
    player->setHasVideo(true);
    QTRY_VERIFY(largestOtherChild() > viewer->width() * viewer->height() / 2);
    QVERIFY(!visibleLabelSaying(QStringLiteral("tune.mp3")));
    // Unlike winId(), internalWinId() does not create a native window when asked; it gives zero
    // for a widget that has none. With winId() the check itself would make the windows it looks
    // for.
    for (const QWidget *child : viewer->findChildren<QWidget *>())
        QVERIFY2(!child->internalWinId(), qPrintable(child->metaObject()->className() + QStringLiteral(" is a native window")));
}

void ViewerPaneTests::viewersRefuseDrops()
{
    Files files;
    // One file for each viewer class: PDF, image, movie and preview.
    for (const QUrl &url : {files.pdf(QStringLiteral("a.pdf"), QStringLiteral("x")), files.png(QStringLiteral("a.png"), QSize(4, 4)),
                            files.write(QStringLiteral("a.mp4"), "x"), files.write(QStringLiteral("a.zip"), "x")}) {
        FilePaneView pane(url, nullptr, nullptr, fakePlayer);
        QVERIFY2(refusesDrops(&pane), qPrintable(url.fileName()));
    }
}
