/*
 * Checks the media settings form from stored settings to the finished sheet: settings become a
 * draft, the draft becomes settings again, paths and captions are worked out from it, and the
 * preview tree and sheet model build on those results. In the table-driven tests a _data function
 * declares typed columns and fills rows, and its partner fetches them by the same names and
 * compares. Tests that need real folders make them under a temporary directory and resolve its
 * path where absolute text is compared. In the sheet tests the steps build on each other, since
 * files are added between them and the model remembers what it has looked up.
 */
#include "EditorTests.h"
#include "MediaSettingsMetaTypes.h"

#include "Core/Editor/Media/MediaSettingsDraft.h"
#include "Core/Editor/Media/MediaSettingsSheetModel.h"
#include "Core/Editor/Media/MediaSettingsTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Tessaryn;
using Mode = MediaSettingsDraft::Mode;
using Role = MediaTreeRow::Role;

// QTest keeps column values by their meta type. The macro has to stand outside all namespaces,
// which is why the type is written with its full name.
Q_DECLARE_METATYPE(Tessaryn::MediaSettingsDraft)

namespace {

// Stored form of "the folder the document is in". Rows extend it, so doc + "/assets" is a
// subfolder beside the document.
const QString doc = QStringLiteral("${documentDir}");

// Leaves the two inline image fields at their defaults; rows that need them set them afterwards.
// The texts go in by position (subfolder, folder, web root), so a folder row passes {} first.
MediaSettingsDraft draft(Mode mode, const QString &subfolder = {}, const QString &folder = {},
                         const QString &webRoot = {})
{
    MediaSettingsDraft d;
    d.mode = mode;
    d.subfolder = subfolder;
    d.folderPath = folder;
    d.webRoot = webRoot;
    return d;
}

// Returns an optional because QTest insists that a streamed value has exactly the type of its
// column, and the same column also holds the empty "cannot be saved" result.
std::optional<MediaSettings> saved(const QString &destination, std::optional<qint64> bytes = std::nullopt,
                                   std::optional<QString> web = std::nullopt)
{
    return MediaSettings(destination, bytes, web);
}

} // namespace

void MediaSettingsDraftTests::fromStoredSettings_data()
{
    QTest::addColumn<MediaSettings>("stored");
    QTest::addColumn<MediaSettingsDraft>("expected");
    // Takes the draft by value, so it can wrap a fresh draft(...) right inside a row.
    auto withInline = [](MediaSettingsDraft d, qint64 kb) {
        d.inlinesSmallImages = true;
        d.inlineKilobytes = kb;
        return d;
    };
    QTest::newRow("beside") << MediaSettings() << draft(Mode::beside);
    QTest::newRow("subfolder") << MediaSettings(doc + "/assets", {}, {}) << draft(Mode::subfolder, "assets");
    // A slash with nothing after it names no subfolder, so this is the document's own folder and
    // not a subfolder with an empty name.
    QTest::newRow("token and slash") << MediaSettings(doc + "/", {}, {}) << draft(Mode::beside);
    QTest::newRow("relative folder") << MediaSettings("media", {}, {}) << draft(Mode::folder, {}, "media");
    // "." and the empty string both mean the root, which the form shows as folder mode with an
    // empty path.
    QTest::newRow("dot") << MediaSettings(".", {}, {}) << draft(Mode::folder);
    QTest::newRow("empty") << MediaSettings("", {}, {}) << draft(Mode::folder);
    QTest::newRow("absolute") << MediaSettings("/Users/x/m", {}, {}) << draft(Mode::folder, {}, "/Users/x/m");
    // The form counts whole kilobytes: 2048 / 1024 = 2. The next two rows pin the lower bound,
    // where 100 bytes would come to 0 and -5 is below zero, yet both show as 1 with inlining still
    // switched on.
    QTest::newRow("2048 bytes") << MediaSettings(doc, 2048, {}) << withInline(draft(Mode::beside), 2);
    QTest::newRow("100 bytes") << MediaSettings(doc, 100, {}) << withInline(draft(Mode::beside), 1);
    QTest::newRow("negative bytes") << MediaSettings(doc, -5, {}) << withInline(draft(Mode::beside), 1);
    QTest::newRow("web root") << MediaSettings(doc, {}, "public") << draft(Mode::beside, {}, {}, "public");
}

void MediaSettingsDraftTests::fromStoredSettings()
{
    QFETCH(MediaSettings, stored);
    QFETCH(MediaSettingsDraft, expected);
    QCOMPARE(MediaSettingsDraft(stored), expected);
}

void MediaSettingsDraftTests::savedSettings_data()
{
    QTest::addColumn<MediaSettingsDraft>("form");
    QTest::addColumn<std::optional<MediaSettings>>("expected");
    // The empty optional marks a form that cannot be saved. The partner function also reads it as
    // "isComplete() is false".
    const std::optional<MediaSettings> incomplete;
    QTest::newRow("beside") << draft(Mode::beside) << saved(doc);
    // An empty folder is a valid answer, the root, and is written as "." rather than as an empty
    // string.
    QTest::newRow("folder empty") << draft(Mode::folder) << saved(".");
    QTest::newRow("folder blank") << draft(Mode::folder, {}, "  ") << saved(".");
    QTest::newRow("folder trailing slash") << draft(Mode::folder, {}, "media/") << saved("media");
    // Leading "./" and trailing "/" are dropped. When that leaves nothing, as in the next row, the
    // result is the root again and is written as ".".
    QTest::newRow("folder dot slash") << draft(Mode::folder, {}, "./media") << saved("media");
    QTest::newRow("folder ./ alone") << draft(Mode::folder, {}, "./") << saved(".");
    QTest::newRow("folder absolute") << draft(Mode::folder, {}, "/abs/dir/") << saved("/abs/dir");
    // A relative folder may not climb out of the root with "..", but an absolute path outside it
    // is accepted as a deliberate choice, as the next row shows.
    QTest::newRow("folder climbing") << draft(Mode::folder, {}, "../outside") << incomplete;
    QTest::newRow("folder absolute outside") << draft(Mode::folder, {}, "/outside") << saved("/outside");
    QTest::newRow("subfolder spaced") << draft(Mode::subfolder, " x ") << saved(doc + "/x");
    QTest::newRow("subfolder climbing") << draft(Mode::subfolder, "../x") << incomplete;
    // A ".." in the middle is refused too, although a/../b would come out as b inside the
    // document's folder. In the next row the leading space must not hide the ".." from the check.
    QTest::newRow("subfolder climbing inside") << draft(Mode::subfolder, "a/../b") << incomplete;
    QTest::newRow("subfolder climbing behind a space") << draft(Mode::subfolder, " ../x") << incomplete;
    // Unlike a blank folder, a blank subfolder has no meaning of its own, so the form stays
    // incomplete.
    QTest::newRow("subfolder blank") << draft(Mode::subfolder, "  ") << incomplete;
    QTest::newRow("subfolder absolute") << draft(Mode::subfolder, "/x") << incomplete;
    // A bad web root blocks saving whatever the mode is: here beside the document, in the next row
    // with a folder that would be fine by itself.
    QTest::newRow("web root climbing") << draft(Mode::beside, {}, {}, "../site") << incomplete;
    QTest::newRow("web root climbing folder") << draft(Mode::folder, {}, "m", "../site") << incomplete;
    QTest::newRow("web root absolute") << draft(Mode::beside, {}, {}, "/srv/site/") << saved(doc, {}, "/srv/site");
    // "." is kept, since it says that the root itself is the web root. "./" is reduced to nothing
    // and, like blank text, counts as no web root.
    QTest::newRow("web root dot") << draft(Mode::beside, {}, {}, ".") << saved(doc, {}, ".");
    QTest::newRow("web root dot slash") << draft(Mode::beside, {}, {}, "./") << saved(doc);
    QTest::newRow("web root blank") << draft(Mode::beside, {}, {}, "  ") << saved(doc);

    // The size stays in the form while inlining is off but must not reach the settings. Switched
    // on, 500 becomes 500 * 1024 = 512000 bytes.
    MediaSettingsDraft off = draft(Mode::beside);
    off.inlineKilobytes = 500;
    QTest::newRow("inline off") << off << saved(doc);
    MediaSettingsDraft on = off;
    on.inlinesSmallImages = true;
    QTest::newRow("inline on") << on << saved(doc, 500 * 1024);
    MediaSettingsDraft huge = on;
    // The smallest size that no longer fits: max / 1024 rounds down to 2^53 - 1, and one more
    // gives 2^53, which times 1024 is 2^63, one past the largest qint64.
    huge.inlineKilobytes = std::numeric_limits<qint64>::max() / 1024 + 1;
    QTest::newRow("inline size overflows") << huge << incomplete;
    // With inlining off the oversized number is not converted at all, so it must not make the form
    // incomplete.
    huge.inlinesSmallImages = false;
    QTest::newRow("overflowing size unused") << huge << saved(doc);
}

void MediaSettingsDraftTests::savedSettings()
{
    QFETCH(MediaSettingsDraft, form);
    QFETCH(std::optional<MediaSettings>, expected);
    // Both answers are checked on the same row so that isComplete() and settings() cannot drift
    // apart: a form that calls itself complete has to yield settings.
    QCOMPARE(form.isComplete(), expected.has_value());
    QCOMPARE(form.settings(), expected);
}

void MediaSettingsDraftTests::normalisedSettingsRoundTrip_data()
{
    QTest::addColumn<MediaSettings>("stored");
    QTest::addColumn<MediaSettings>("expected");
    // These are already in normal form, so they must come back unchanged; the thresholds are whole
    // kilobytes for that reason. The destination serves as the row name, so a new entry needs a
    // destination of its own to be told apart.
    for (const MediaSettings &s : {MediaSettings(doc, {}, {}), MediaSettings(doc + "/img", 4096, {}),
                                   MediaSettings("media", {}, "public"), MediaSettings(".", 1024, "."),
                                   MediaSettings("/abs/m", {}, "/srv/www")})
        QTest::newRow(qPrintable(s.newMediaDestination)) << s << s;
    // One trip through the form can lose precision: 1536 bytes show as 1 kilobyte and are saved as
    // 1024.
    QTest::newRow("1536 bytes") << MediaSettings(doc, 1536, {}) << MediaSettings(doc, 1024, {});
}

void MediaSettingsDraftTests::normalisedSettingsRoundTrip()
{
    QFETCH(MediaSettings, stored);
    QFETCH(MediaSettings, expected);
    // Wrapping the expected value in an optional lets the comparison also fail, rather than crash,
    // when the draft turns out incomplete.
    QCOMPARE(MediaSettingsDraft(stored).settings(), std::optional<MediaSettings>(expected));
}

// The stored paths are relative to folder A, while the form is opened for A/B. "@A" marks where
// the real path of A goes, which is known only once the temporary directory exists.
void MediaSettingsDraftTests::inheritedSettingsAreReExpressed_data()
{
    QTest::addColumn<MediaSettings>("stored");
    QTest::addColumn<MediaSettingsDraft>("expected");
    // A/media lies outside B, so no plain relative path can name it and the form shows the
    // absolute one. In the next row B/media lies inside and shrinks to "media".
    QTest::newRow("outside the root") << MediaSettings("media", {}, {}) << draft(Mode::folder, {}, "@A/media");
    QTest::newRow("inside the root") << MediaSettings("B/media", {}, {}) << draft(Mode::folder, {}, "media");
    QTest::newRow("the root") << MediaSettings("B", {}, {}) << draft(Mode::folder);
    // The web root is B itself, which has to become "." because an empty web root means none. For
    // the media folder in the row above, empty is the right way to say the same thing.
    QTest::newRow("web root is the root") << MediaSettings(doc, {}, "B") << draft(Mode::beside, {}, {}, ".");
    // A place given relative to the document does not depend on the folder the settings came from,
    // so it is taken over as it stands.
    QTest::newRow("subfolder kept") << MediaSettings(doc + "/img", {}, {}) << draft(Mode::subfolder, "img");
    QTest::newRow("absolute kept") << MediaSettings("/x/m", {}, "/srv") << draft(Mode::folder, {}, "/x/m", "/srv");
}

void MediaSettingsDraftTests::inheritedSettingsAreReExpressed()
{
    QFETCH(MediaSettings, stored);
    QFETCH(MediaSettingsDraft, expected);
    QTemporaryDir dir;
    // The temporary path may run through a symbolic link. Resolving it first gives the expected
    // text and the URLs one common spelling.
    const QString a = QDir(dir.path()).canonicalPath() + "/A";
    QVERIFY(QDir().mkpath(a + "/B"));
    // Leaves rows without the marker as they are.
    expected.folderPath.replace("@A", a);
    QCOMPARE(MediaSettingsDraft(stored, QUrl::fromLocalFile(a), QUrl::fromLocalFile(a + "/B")), expected);
}

// The result is relative to the root. The document's folder goes in front for the beside and
// subfolder modes and plays no part in folder mode, where an absolute folder also stays absolute.
// A document directly in the root has the folder "", which must not leave a slash at the front.
void MediaSettingsDraftTests::landingPath_data()
{
    QTest::addColumn<MediaSettingsDraft>("form");
    QTest::addColumn<QString>("documentFolder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("beside in the root") << draft(Mode::beside) << "" << "photo.png";
    QTest::newRow("beside") << draft(Mode::beside) << "posts" << "posts/photo.png";
    QTest::newRow("subfolder") << draft(Mode::subfolder, "./img/") << "posts" << "posts/img/photo.png";
    QTest::newRow("root folder") << draft(Mode::folder) << "posts" << "photo.png";
    QTest::newRow("folder") << draft(Mode::folder, {}, " media/ ") << "posts" << "media/photo.png";
    QTest::newRow("absolute") << draft(Mode::folder, {}, "/abs/") << "posts" << "/abs/photo.png";
}

void MediaSettingsDraftTests::landingPath()
{
    QFETCH(MediaSettingsDraft, form);
    QFETCH(QString, documentFolder);
    QFETCH(QString, expected);
    QCOMPARE(form.landingPath(documentFolder, "photo.png"), expected);
}

void MediaSettingsDraftTests::webRootCaption_data()
{
    QTest::addColumn<MediaSettingsDraft>("form");
    QTest::addColumn<QString>("expected");
    // Opening shared by all the captions. The rest depends on whether there is a web root, whether
    // it is the root itself, and whether new media lands inside it.
    const QString t0 = "For websites. The folder your site serves as /, usually public or static. ";
    QTest::newRow("none") << draft(Mode::beside)
                          << t0 + "Leave it empty if “site” isn’t a website. When set, links starting with / "
                                  "resolve from it, and new media saved inside it is linked as /….";
    QTest::newRow("root, inside") << draft(Mode::subfolder, "img", {}, ".")
                                  << t0 + "Links starting with / resolve from “site” itself. "
                                          "New media saved to posts/img/ is linked as /posts/img/photo.png.";
    // The web root is cut from the front of the landing path: posts/img/photo.png under posts is
    // linked as /img/photo.png. With "." as the web root, in the row above, the whole path
    // remains.
    QTest::newRow("posts, inside") << draft(Mode::subfolder, "img", {}, "posts")
                                   << t0 + "Links starting with / resolve from posts: /media/photo.png means "
                                           "posts/media/photo.png. New media saved to posts/img/ is linked as "
                                           "/img/photo.png.";
    // The document is in posts, so media saved beside it lands in posts/, outside public/, and
    // cannot get a link starting with /.
    QTest::newRow("outside the web root") << draft(Mode::beside, {}, {}, "public")
                                          << t0 + "Links starting with / resolve from public: /media/photo.png "
                                                  "means public/media/photo.png. New media is saved outside "
                                                  "public/, so it keeps a relative link and the site won’t serve it.";
    // When the web root is ".", the caption uses the root's name, so the text says "outside site/"
    // and not "outside ./".
    QTest::newRow("root, absolute folder") << draft(Mode::folder, {}, "/abs", ".")
                                           << t0 + "Links starting with / resolve from “site” itself. New media is "
                                                   "saved outside site/, so it keeps a relative link and the site "
                                                   "won’t serve it.";
}

void MediaSettingsDraftTests::webRootCaption()
{
    QFETCH(MediaSettingsDraft, form);
    QFETCH(QString, expected);
    QCOMPARE(form.webRootCaption("site", "posts"), expected);
}

void MediaSettingsDraftTests::folderPaths()
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath() + "/site";
    QVERIFY(QDir().mkpath(root + "/posts/deep"));
    QVERIFY(QDir().mkpath(dir.path() + "/elsewhere"));
    const QUrl rootURL = QUrl::fromLocalFile(root);
    // The root relative to itself is the empty string, the form's way of writing the root as media
    // folder.
    QCOMPARE(MediaSettingsDraft::folderPathFor(rootURL, rootURL), QString());
    QCOMPARE(MediaSettingsDraft::folderPathFor(QUrl::fromLocalFile(root + "/posts/deep/"), rootURL), "posts/deep");
    // A folder outside the root comes back absolute and with links resolved: the argument is built
    // from the raw temporary path, the expectation from the canonical one.
    QCOMPARE(MediaSettingsDraft::folderPathFor(QUrl::fromLocalFile(dir.path() + "/elsewhere"), rootURL),
             QDir(dir.path()).canonicalPath() + "/elsewhere");
    QCOMPARE(MediaSettingsDraft::documentFolder(rootURL, QUrl::fromLocalFile(root + "/posts/a.md")), "posts");
    QCOMPARE(MediaSettingsDraft::documentFolder(rootURL, QUrl::fromLocalFile(root + "/a.md")), QString());
    // No document gives the same answer as a document directly in the root.
    QCOMPARE(MediaSettingsDraft::documentFolder(rootURL, std::nullopt), QString());
}

// --- Preview tree ---------------------------------------------------------------

namespace {

// Writes the rows as text so that a whole tree fits in one comparison: two spaces per level, the
// name, the role in brackets, then * for highlighted and ~ for dimmed. A highlighted row "img/" at
// depth 2 becomes four spaces and "img/ *".
QString describe(const QList<MediaTreeRow> &rows)
{
    // Indexed by the numeric value of the role, so the order here has to follow the order in which
    // Role declares its values.
    static const char *roles[] = {"root", "document", "example", "new", "linked", "web", "newFolder"};
    QStringList lines;
    for (const MediaTreeRow &row : rows) {
        QString line = QString(row.depth * 2, u' ') + row.name;
        if (row.role)
            line += QStringLiteral(" [%1]").arg(QLatin1String(roles[int(*row.role)]));
        if (row.highlighted)
            line += QStringLiteral(" *");
        if (row.dimmed)
            line += QStringLiteral(" ~");
        lines << line;
    }
    return lines.join(u'\n');
}

} // namespace

Q_DECLARE_METATYPE(Tessaryn::MediaSettingsTree::Inputs)

void MediaSettingsDraftTests::previewRows_data()
{
    using namespace MediaSettingsTree;
    QTest::addColumn<Inputs>("inputs");
    QTest::addColumn<QString>("expected");

    // The neighbours a.md and img are already in the tree as the document and the landing folder,
    // so they must not show up twice; b.md is left as a dimmed row. public/ gets a row because it
    // is the web root, although no listing mentions it.
    Inputs example{"site", "posts/a.md", "posts/img/photo.png", "public", std::nullopt,
                   {{"a.md", false}, {"b.md", false}, {"img", true}}, QList<Entry>{{"old.png", false}},
                   Lit::fileAndFolder};
    QTest::newRow("subfolder with neighbours") << example
        << "site/ [root]\n  posts/\n    img/ *\n      old.png ~\n      photo.png [new] *\n"
           "    a.md [document]\n    b.md ~\n  public/ [web]";

    // Without a document the tree adds an example document.md. The order is folders first, and
    // img2 before img10, so digits compare as numbers and not character by character.
    Inputs noDocument{"site", std::nullopt, "photo.png", std::nullopt, std::nullopt,
                      {{"b.md", false}, {"img10", true}, {"img2", true}}, QList<Entry>{}, Lit::file};
    QTest::newRow("no document") << noDocument
        << "site/ [root]\n  img2/ ~\n  img10/ ~\n  b.md ~\n  document.md [example]\n  photo.png [new] *";
    // If the folder really holds a document.md, that one is shown as an ordinary dimmed neighbour,
    // and no example of the same name is added.
    Inputs realExample = noDocument;
    realExample.documentNeighbours = {{"document.md", false}};
    QTest::newRow("a real document.md") << realExample
        << "site/ [root]\n  document.md ~\n  photo.png [new] *";

    // The file lands directly in the root, so with the whole path lit the root row itself is
    // highlighted. Where there are folders in between, as in the next case, the highlight starts
    // below the root.
    Inputs rootFolder{"site", "a.md", "photo.png", std::nullopt, std::nullopt, {}, QList<Entry>{}, Lit::wholePath};
    QTest::newRow("folder mode, the root") << rootFolder << "site/ [root] *\n  a.md [document]\n  photo.png [new] *";

    // The missing listing (nullopt, not an empty list) says that the folder does not exist yet.
    // a/b/c is also the web root here, but a row carries a single role and the new folder takes
    // precedence.
    Inputs deep{"site", "a.md", "a/b/c/photo.png", "a/b/c", std::nullopt, {}, std::nullopt, Lit::wholePath};
    QTest::newRow("whole path, new folder kept over web root") << deep
        << "site/ [root]\n  a/ *\n    b/ *\n      c/ [newFolder] *\n        photo.png [new] *\n  a.md [document]";

    // The file already exists in pics/ and is linked from there, so it appears at that place as
    // linked and there is no "new" row. media/ is still lit as the folder that applies.
    Inputs held{"site", "a.md", "media/photo.png", std::nullopt, "pics/photo.png", {}, QList<Entry>{},
                Lit::fileAndFolder};
    QTest::newRow("held file") << held
        << "site/ [root]\n  media/ *\n  pics/\n    photo.png [linked] *\n  a.md [document]";

    // A folder outside the root becomes a second top-level row with its path in one piece and the
    // home folder shortened to ~. Built from homePath() so that the row holds for whoever runs the
    // test.
    Inputs outside{"site", "a.md", QDir::homePath() + "/Pictures/media/photo.png", std::nullopt, std::nullopt, {},
                   std::nullopt, Lit::wholePath};
    QTest::newRow("outside the root") << outside
        << "site/ [root]\n  a.md [document]\n~/Pictures/media/ *\n  photo.png [new] *";
}

void MediaSettingsDraftTests::previewRows()
{
    QFETCH(MediaSettingsTree::Inputs, inputs);
    QFETCH(QString, expected);
    QCOMPARE(describe(MediaSettingsTree::rows(inputs)), expected);
}

void MediaSettingsDraftTests::neighboursListing()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/img10"));
    QVERIFY(QDir().mkpath(dir.path() + "/img2"));
    for (const char *name : {".hidden", "b.md", "a.md"}) {
        QFile file(dir.path() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The hidden file is skipped, which leaves a.md, b.md, img2 and img10 in numeric order across
    // files and folders. The limit of 3 then cuts off img10, so sorting has to come before
    // cutting.
    const QList<MediaSettingsTree::Entry> entries = MediaSettingsTree::neighbours(QUrl::fromLocalFile(dir.path()), 3);
    QCOMPARE(entries, (QList<MediaSettingsTree::Entry>{{"a.md", false}, {"b.md", false}, {"img2", true}}));
    // A folder that does not exist is no error here, just an empty list.
    QVERIFY(MediaSettingsTree::neighbours(QUrl::fromLocalFile(dir.path() + "/missing"), 3).isEmpty());
}

// --- Sheet ------------------------------------------------------------------------

namespace {

// Scratch tree for the sheet tests, deleted along with the object. Paths are built on the resolved
// base, so they can be compared as text with what the model returns.
struct SheetTree {
    // Must stay declared before base, whose initialiser reads it.
    QTemporaryDir dir;
    QString base = QDir(dir.path()).canonicalPath();
    QString path(const QString &relative) const { return base + "/" + relative; }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }
    // Creates the missing parent folders and replaces a file that is already there.
    void make(const QString &relative, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

// Takes one tree through three states: no settings, settings inherited from the folder above, then
// the root's own. Each block depends on the files left by the ones before it and builds a new
// model to see them.
void MediaSettingsDraftTests::sheetStartsFromWhatApplies()
{
    SheetTree t;
    t.make("site/posts/a.md");
    t.make("site/posts/b.md");
    // Nothing anywhere: the default form, and the caption names where it will go.
    {
        // x.mov is never created on disk; the sheet takes the path it is given and shows it
        // relative to the root.
        MediaSettingsSheetModel sheet(t.url("site"), t.url("site/posts/a.md"), {t.url("site/posts/x.mov")});
        QCOMPARE(sheet.draft(), MediaSettingsDraft());
        QVERIFY(!sheet.moreOptions() && !sheet.hasOwnAnswer() && !sheet.inheritedFrom());
        // "Continue" goes with a document and a held file waiting. The next block has neither, and
        // there the button says "Save".
        QCOMPARE(sheet.confirmTitle(), "Continue");
        QCOMPARE(sheet.documentPath(), std::optional<QString>("posts/a.md"));
        QCOMPARE(sheet.heldFilePath(), std::optional<QString>("posts/x.mov"));
        QCOMPARE(sheet.whereItIsSaved().text,
                 "Will be saved as .tessaryn/config.json in " + t.path("site")
                     + ". Change it later from the root’s menu in the sidebar.");
        QCOMPARE(sheet.symbol(sheet.rows().last()), "film");
    }
    // Inherited from above, with a damaged file at the root passed over.
    QVERIFY(MediaSettings("site/media", std::nullopt, "site").write(QUrl::fromLocalFile(t.base)));
    // The size is a string where a number belongs, so the root's file cannot be used and the one
    // above it applies.
    t.make("site/.tessaryn/config.json", R"({"inlineImagesBelowNumberOfBytes": "big"})");
    {
        MediaSettingsSheetModel sheet(t.url("site"), std::nullopt, {});
        QCOMPARE(sheet.inheritedFrom(), std::optional<QUrl>(QUrl::fromLocalFile(t.base + "/")));
        // Written one level up as site/media and site, the paths are re-expressed for site:
        // "media" and ".". The web root is also what makes the further options start open.
        QCOMPARE(sheet.draft(), draft(Mode::folder, {}, "media", "."));
        QVERIFY(sheet.moreOptions());
        QCOMPARE(sheet.confirmTitle(), "Save");
        const MediaSettingsSheetModel::Caption caption = sheet.whereItIsSaved();
        QCOMPARE(caption.text, "Inherited from " + t.base + "/.tessaryn/config.json. Saving writes "
                                   ".tessaryn/config.json in " + t.path("site") + " and overrides it.");
        QCOMPARE(caption.linkedText, t.base + "/.tessaryn/config.json");
        QCOMPARE(caption.linkTarget, QUrl::fromLocalFile(t.base + "/.tessaryn/config.json"));
    }
    // Its own answer.
    QVERIFY(MediaSettings("${documentDir}", std::nullopt, std::nullopt).write(t.url("site")));
    {
        // Neither path lies in the root. sitex/p.png guards against a bare prefix comparison,
        // since "sitex" starts with "site".
        MediaSettingsSheetModel sheet(t.url("site"), t.url("elsewhere/a.md"), {t.url("sitex/p.png")});
        QVERIFY(sheet.hasOwnAnswer() && !sheet.moreOptions());
        QVERIFY(!sheet.documentPath() && !sheet.heldFilePath());
        MediaSettingsSheetModel menu(t.url("site"), std::nullopt, {});
        QCOMPARE(menu.whereItIsSaved(), (MediaSettingsSheetModel::Caption{
                                            "Saved as .tessaryn/config.json in " + t.path("site") + ".",
                                            ".tessaryn/config.json", t.url("site/.tessaryn/config.json")}));
    }
}

// Uses one model throughout on purpose: several checks are about what it remembers after the disk
// has changed.
void MediaSettingsDraftTests::sheetFormAndPreview()
{
    SheetTree t;
    t.make("site/posts/a.md");
    t.make("site/posts/photo.png");
    MediaSettingsSheetModel sheet(t.url("site"), t.url("site/posts/a.md"), {});

    // Beside the document: the next free name, looked up once per sheet.
    QCOMPARE(sheet.landingPath(), "posts/photo-1.png");
    // photo.png is taken, hence photo-1.png. Creating that file now must not move the answer on to
    // photo-2.png while the sheet is open.
    t.make("site/posts/photo-1.png");
    QCOMPARE(sheet.landingPath(), "posts/photo-1.png");

    // The subfolder choice fills in a default only over a blank subfolder.
    sheet.setSubfolder(" \t");
    sheet.setMode(Mode::subfolder);
    QCOMPARE(sheet.draft().subfolder, "attachments");
    // A name that was typed in survives switching to another mode and back, and is not replaced by
    // the default.
    sheet.setSubfolder("img");
    sheet.setMode(Mode::beside);
    sheet.setMode(Mode::subfolder);
    QCOMPARE(sheet.draft().subfolder, "img");
    // The free name belongs to the folder: img does not exist, so plain photo.png is free there,
    // although it is taken in posts.
    QCOMPARE(sheet.landingPath(), "posts/img/photo.png");
    // A folder that does not exist is listed as none once, and stays so.
    const QList<MediaTreeRow> rows = sheet.rows();
    QVERIFY(std::any_of(rows.cbegin(), rows.cend(), [](const MediaTreeRow &row) {
        return row.name == "img/" && row.role == Role::newFolder;
    }));
    // Creating the folder now would turn the "new folder" mark off if the model looked again, so
    // equal rows prove that it does not.
    QVERIFY(QDir().mkpath(t.path("site/posts/img")));
    QCOMPARE(sheet.rows(), rows);
    QCOMPARE(sheet.symbol(rows.last()), "doc.text");

    // Chosen folders: the root itself is "" for media and "." for the web root.
    sheet.chooseMediaFolder(t.url("site"));
    QCOMPARE(sheet.draft().folderPath, QString());
    sheet.chooseWebRoot(t.url("site"));
    QCOMPARE(sheet.draft().webRoot, ".");
    sheet.setMode(Mode::folder);
    sheet.setFolderPath("/abs/m");
    QCOMPARE(sheet.landingPath(), "/abs/m/photo.png");
    QCOMPARE(sheet.landingFolderURL(), QUrl::fromLocalFile("/abs/m/"));
    // A subfolder that climbs is harmless while folder mode is active, because settings() looks at
    // the field of the current mode. Switching to subfolder mode brings it into play and leaves
    // the form without settings.
    sheet.setSubfolder("../x");
    QVERIFY(sheet.settings());
    sheet.setMode(Mode::subfolder);
    QVERIFY(!sheet.settings());
    QCOMPARE(MediaSettingsSheetModel::label(Role::webRoot), "web root");
}
