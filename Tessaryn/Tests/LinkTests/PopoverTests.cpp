/*
 * Checks the link popover from its text helpers up to the plugin. The first tests call the size
 * and raw-link functions directly; the next ones drive the popover and target-field models and
 * compare a log of their signals. The last ones use PopoverHarness: a dispatched linkFocus makes
 * the plugin build a model, FakeSurface takes it over, and Shown gives the test a way to reach
 * both, while whatever the plugin sends back is read from page->calls. A function ending in _data
 * fills the table for its namesake, which runs once per row and fetches the columns by name.
 */
#include "LinkTests.h"

#include "LinkPageFixture.h"
#include "Core/Editor/LinkPopover/LinkPopoverPlugin.h"
#include "Core/Editor/LinkPopover/SizeText.h"
#include "Core/Editor/Navigation/NavigationPlugin.h"
#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace Tessaryn;
using FieldMode = LinkPopoverModel::FieldMode;

// The data tables below carry LinkType in a column, and addColumn and QFETCH need the type known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(Tessaryn::LinkType)

namespace {

// State shared by a test, the harness and the fake surface. It owns neither model nor surface: the
// QPointers turn null once those objects are destroyed, so a test can look at it after the popover
// has closed.
struct Shown {
    QPointer<LinkPopoverModel> model;
    QRectF anchor;
    QPointer<LinkPopoverSurface> surface;
    // Number of FakeSurface objects alive, not of popovers opened so far; after one focus replaces
    // another it must be 1 again.
    int open = 0;
    // What FakeSurface::move answers. Setting it to false plays a view that has gone away.
    bool canMove = true;
    QList<QRectF> moves;
    int fits = 0;
};

// Stands in for the real popover window: it owns the model as a surface must, but draws nothing
// and writes what the plugin asks of it into Shown. The Shown reference is used up to the
// destructor, so that object has to outlive the surface.
class FakeSurface : public LinkPopoverSurface {
public:
    FakeSurface(Shown &shown, std::unique_ptr<LinkPopoverModel> model) : m_shown(shown), m_model(std::move(model))
    {
        ++m_shown.open;
        m_shown.surface = this;
        // Nothing else in the harness calls appear, so the model is initialised here, before the
        // plugin gets the surface back.
        m_model->appear();
    }
    ~FakeSurface() override
    {
        --m_shown.open;
        // An edit signal can lead the plugin to drop the surface while the model is still emitting
        // it. Deleting the model at once would destroy the sender inside its own signal, so
        // ownership is released and the deletion waits for the event loop.
        m_model.release()->deleteLater();
    }
    bool isShown() const override { return true; }
    // Closing has no effect here; a popover that went away shows up through isShowing() and, once
    // the surface is destroyed, through the open count.
    void close() override {}
    bool move(const QRectF &anchor) override
    {
        m_shown.moves << anchor;
        return m_shown.canMove;
    }
    void fitContent(const QSizeF &) override { ++m_shown.fits; }

private:
    Shown &m_shown;
    std::unique_ptr<LinkPopoverModel> m_model;
};

// Installs a real LinkPopoverPlugin in the fixture's context, with one candidate file, fixed paths
// under /w and a factory that hands out fake surfaces. With canShow false the factory yields no
// surface, as if the page had no view to attach to.
struct PopoverHarness : PageFixture {
    explicit PopoverHarness(bool canShow = true)
    {
        plugin = std::make_shared<LinkPopoverPlugin>(
            nullptr, [] { return QList<QUrl>{QUrl::fromLocalFile("/w/docs/notes.md")}; },
            [] { return std::optional<QUrl>(QUrl::fromLocalFile("/w")); },
            [] { return std::optional<QUrl>(QUrl::fromLocalFile("/w/docs/n.md")); },
            [this, canShow](Markloom::WebViewBridge &, std::unique_ptr<LinkPopoverModel> model,
                            const QRectF &anchor) -> std::unique_ptr<LinkPopoverSurface> {
                if (!canShow)
                    return nullptr;
                // The pointer must be taken before the model is moved into the surface; afterwards
                // the unique_ptr here is empty.
                shown.model = model.get();
                shown.anchor = anchor;
                return std::make_unique<FakeSurface>(shown, std::move(model));
            });
        context.install(plugin);
    }
    // Dispatches a linkFocus for a link to a.md with text A, from 3 to 9. Those two positions
    // return as arguments in the expected page calls, such as "removeLink|3|9".
    void focus(const QString &kind, QVariantMap extra = {})
    {
        QVariantMap payload{{"kind", kind}, {"href", "a.md"}, {"text", "A"}, {"from", 3}, {"to", 9},
                            {"rect", QVariantMap{{"x", 10.0}, {"y", 20.0}, {"width", 30.0}, {"height", 12.0}}}};
        // insert replaces an existing key, so a value in extra wins over the default of the same
        // name.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            payload.insert(it.key(), it.value());
        context.bridge()->dispatch("linkFocus", payload);
    }
    void send(const char *type, const QVariantMap &payload) { context.bridge()->dispatch(QString::fromLatin1(type), payload); }

    Shown shown;
    std::shared_ptr<LinkPopoverPlugin> plugin;
};

// Logs what the model announces.
void record(LinkPopoverModel &model, QStringList &log)
{
    // An entry is the signal's short name and its arguments joined by bars, so one list comparison
    // checks kind, order and arguments together. The lambdas keep a reference to the log, which
    // therefore has to be declared before the model.
    QObject::connect(&model, &LinkPopoverModel::edited, [&log](const QString &a, const QString &b) { log << "edit|" + a + "|" + b; });
    QObject::connect(&model, &LinkPopoverModel::dismissRequested, [&log] { log << "dismiss"; });
    QObject::connect(&model, &LinkPopoverModel::rawEdited, [&log](const QString &a, const QString &b) { log << "raw|" + a + "|" + b; });
    QObject::connect(&model, &LinkPopoverModel::aliasEdited, [&log](const QString &a) { log << "alias|" + a; });
    QObject::connect(&model, &LinkPopoverModel::sizeEdited, [&log](const QString &a) { log << "size|" + a; });
}

// Builds a LinkInfo in which href, text and width vary; the values between them are fixed because
// the model tests do not depend on them.
LinkInfo info(const QString &href, const QString &text, std::optional<qint64> width = std::nullopt)
{
    return {href, text, 1, 5, {0, 0, 120, 16}, width};
}

} // namespace

// The filter keeps ASCII digits and, where heights are allowed, the first separator that follows a
// digit. Other characters vanish without splitting the number, which is why "320 × 200" without
// heights joins up to "320200".
void PopoverTests::sizeText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allowsHeight");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unit dropped") << "320 px" << false << "320";
    QTest::newRow("times sign") << QString::fromUtf8("320 × 200") << true << "320x200";
    QTest::newRow("no heights") << QString::fromUtf8("320 × 200") << false << "320200";
    QTest::newRow("leading separator") << "x12x3" << true << "12x3";
    // Just the second separator is dropped, not what follows it: "12x3x4" becomes "12x34".
    QTest::newRow("second separator") << "12x3x4" << true << "12x34";
    QTest::newRow("letters") << "abc" << true << "";
    QTest::newRow("capital X") << "12X3" << true << "123";
    QTest::newRow("trailing separator kept") << "320x" << true << "320x";
    // These count as digits for QChar::isDigit, so the filter has to test for the ASCII range
    // instead.
    QTest::newRow("arabic digits dropped") << QString::fromUtf8("٣٢") << false << "";
}

void PopoverTests::sizeText()
{
    QFETCH(QString, typed);
    QFETCH(bool, allowsHeight);
    QFETCH(QString, expected);
    QCOMPARE(SizeText::filtered(typed, allowsHeight), expected);
}

// A step starts from the width in the text if that can be read, else from the rendered width,
// rounded: 123.5 becomes 124, plus 10 gives 134. The result never falls below 16 and a height part
// is carried over unchanged. When no valid number comes out, the click is ignored.
void PopoverTests::sizeStepping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<double>("rendered");
    QTest::addColumn<QString>("expected"); // "-" for an ignored click
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("from the rendered width") << "" << qint64(10) << 123.5 << "134";
    QTest::newRow("rendered rounds") << "" << qint64(10) << 199.6 << "210";
    QTest::newRow("height kept") << "300x200" << qint64(-10) << 0.0 << "290x200";
    QTest::newRow("empty height kept") << "300x" << qint64(10) << 0.0 << "310x";
    QTest::newRow("floor") << "20" << qint64(-10) << 0.0 << "16";
    // Stepping down at the floor still returns a value, "16"; it is not an ignored click.
    QTest::newRow("at the floor") << "16" << qint64(-10) << 0.0 << "16";
    QTest::newRow("signed width") << "+40" << qint64(10) << 0.0 << "50";
    // Twenty nines do not fit in a qint64, so the text counts as unreadable and the step starts
    // from the rendered 50.
    QTest::newRow("unreadable width") << "99999999999999999999" << qint64(10) << 50.0 << "60";
    QTest::newRow("not finite") << "" << qint64(10) << nan << "-";
    QTest::newRow("too large") << "" << qint64(10) << 1e30 << "-";
    // The text itself fits, but adding 10 would pass the qint64 maximum of 9223372036854775807, so
    // the sum has to be checked before it is made.
    QTest::newRow("sum overflows") << "9223372036854775800" << qint64(10) << 0.0 << "-";
}

void PopoverTests::sizeStepping()
{
    QFETCH(QString, text);
    QFETCH(qint64, amount);
    QFETCH(double, rendered);
    QFETCH(QString, expected);
    const std::optional<QString> result = SizeText::stepped(text, amount, rendered);
    // An empty optional becomes "-", which no size text equals, so an ignored click cannot be
    // confused with a result.
    QCOMPARE(result.value_or("-"), expected);
}

// Writing the raw form, the reverse of parseRaw. A wiki link leaves out an alias equal to its
// target, while a wiki embed leaves out just an empty one.
void PopoverTests::rawForms_data()
{
    QTest::addColumn<LinkType>("type");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("raw");
    QTest::newRow("link") << LinkType::url << "https://x" << "X" << "[X](https://x)";
    QTest::newRow("embed") << LinkType::embed << "a.png" << "alt" << "![alt](a.png)";
    QTest::newRow("wiki, alias equal") << LinkType::wiki << "Plan" << "Plan" << "[[Plan]]";
    QTest::newRow("wiki, alias") << LinkType::wiki << "Plan" << "The plan" << "[[Plan|The plan]]";
    QTest::newRow("wiki embed keeps an equal alias") << LinkType::wikiEmbed << "c.png" << "c.png" << "![[c.png|c.png]]";
    QTest::newRow("wiki embed without alias") << LinkType::wikiEmbed << "c.png" << "" << "![[c.png]]";
}

void PopoverTests::rawForms()
{
    QFETCH(LinkType, type);
    QFETCH(QString, target);
    QFETCH(QString, alias);
    QFETCH(QString, raw);
    LinkPopoverModel model(info(target, alias), type, {}, {}, std::nullopt, std::nullopt);
    model.appear();
    // Entering raw mode is what builds editedRaw from the target and alias, so the mode must be
    // set before the text is read.
    model.setFieldMode(FieldMode::raw);
    QCOMPARE(model.editedRaw(), raw);
}

// The expected column puts the target first, the reverse of the bracket form: "[T](H)" gives
// "H|T". The type decides which form is accepted, so an embed without its bang, or a link with
// one, yields nothing. An empty alias is fine; an empty target is not.
void PopoverTests::parseRaw_data()
{
    QTest::addColumn<LinkType>("type");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected"); // "url|alias", or "-" for nothing
    // White space around the whole link is trimmed; the next row shows that white space inside the
    // brackets stays.
    QTest::newRow("link") << LinkType::url << "  [T](H)\n" << "H|T";
    QTest::newRow("spaces inside kept") << LinkType::file << "[ T ]( H )" << " H | T ";
    // The text splits at the last "](", so an earlier one belongs to the alias: "a](b" and "c".
    QTest::newRow("last separator") << LinkType::url << "[a](b](c)" << "c|a](b";
    QTest::newRow("empty alias") << LinkType::url << "[](x)" << "x|";
    QTest::newRow("empty url") << LinkType::url << "[T]()" << "-";
    QTest::newRow("no separator") << LinkType::url << "[T)" << "-";
    QTest::newRow("bang on a link") << LinkType::url << "![T](H)" << "-";
    QTest::newRow("embed") << LinkType::embed << "![alt](a.png)" << "a.png|alt";
    QTest::newRow("embed without bang") << LinkType::embed << "[alt](a.png)" << "-";
    // Without a bar a wiki link takes its target as alias, whereas the wiki embed below gets an
    // empty one.
    QTest::newRow("wiki") << LinkType::wiki << "[[Plan]]" << "Plan|Plan";
    QTest::newRow("wiki alias") << LinkType::wiki << "[[Plan|a|b]]" << "Plan|a|b";
    QTest::newRow("wiki empty") << LinkType::wiki << "[[]]" << "-";
    QTest::newRow("wiki empty target") << LinkType::wiki << "[[|a]]" << "-";
    QTest::newRow("wiki embed") << LinkType::wikiEmbed << "![[c.png]]" << "c.png|";
    QTest::newRow("wiki embed alias") << LinkType::wikiEmbed << "![[c.png|320]]" << "c.png|320";
    // The accent comes after the closing parenthesis, so the text no longer ends in one and is
    // refused.
    QTest::newRow("combining mark on the bracket") << LinkType::url << QString::fromUtf8("[T](H)\u0301") << "-";
}

void PopoverTests::parseRaw()
{
    QFETCH(LinkType, type);
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    const auto parsed = LinkPopoverModel::parseRaw(raw, type);
    QCOMPARE(parsed ? parsed->first + "|" + parsed->second : QStringLiteral("-"), expected);
}

// The model named link is carried through the whole test, so the steps depend on their order: its
// mode, alias and target at one point are what the earlier calls left.
void PopoverTests::viewDecisions()
{
    QStringList log;
    // Segments follow what is offered.
    LinkPopoverModel link(info("https://x", "T"), LinkType::url, {.displayText = true}, {}, std::nullopt, std::nullopt);
    record(link, log);
    QCOMPARE(link.segments().size(), 3);
    QCOMPARE(link.segments().at(0).title, "Display");
    QCOMPARE(link.segments().at(2).title, "Raw");
    LinkPopoverModel wikiEmbed(info("c.png", "320x200"), LinkType::wikiEmbed, {.size = true}, {},
                               std::nullopt, std::nullopt);
    QCOMPARE(wikiEmbed.segments().at(0).title, "Wikilink Embed");
    QCOMPARE(wikiEmbed.segments().at(1).title, "Size");
    LinkPopoverModel embed(info("a.png", "alt", 300), LinkType::embed, {.displayText = true, .size = true}, {}, std::nullopt,
                           std::nullopt);
    QCOMPARE(embed.segments().at(0).title, "Alt");

    // The size field starts from the wiki alias when it is a size, else the width.
    wikiEmbed.appear();
    QCOMPARE(wikiEmbed.editedSize(), "320x200");
    embed.appear();
    QCOMPARE(embed.editedSize(), "300");
    LinkPopoverModel aliasNotSize(info("c.png", "A chart"), LinkType::wikiEmbed, {}, {}, std::nullopt, std::nullopt);
    aliasNotSize.appear();
    // "A chart" is not a size and no width was given, so the field starts empty.
    QCOMPARE(aliasNotSize.editedSize(), QString());

    // The leading icon follows the target as it is typed.
    link.appear();
    QCOMPARE(link.leadingIconName(), "globe");
    link.setEditedURL("notes/a.md");
    QCOMPARE(link.leadingIconName(), "doc.text");
    link.setFieldMode(FieldMode::raw);
    QCOMPARE(link.leadingIconName(), "chevron.left.slash.chevron.right");

    // The first display text is not an edit; later ones are, each one.
    QVERIFY(log.isEmpty());
    link.setEditedAlias("T2");
    QVERIFY(log.isEmpty());
    // Display text set in the same event loop turn as appear counts as initial, which is why T2
    // was not logged. Letting the loop run once ends that phase; without this wait T3 would be
    // lost too.
    QTest::qWait(1);
    link.setEditedAlias("T3");
    // Going back to the original text is still reported: the model announces each change and does
    // not compare it with the starting value.
    link.setEditedAlias("T");
    QCOMPARE(log, (QStringList{"alias|T3", "alias|T"}));
    log.clear();

    // Return in the target: a changed, trimmed target is an edit; else a dismissal.
    link.setEditedURL("  https://x  ");
    link.commit();
    link.setEditedURL(" https://y ");
    link.commit();
    // Raw: entering rebuilds it; Return parses it.
    link.setFieldMode(FieldMode::url);
    // The model is still in raw mode from the icon check above, so it has to leave that mode first
    // for the text to be rebuilt on entry.
    link.setFieldMode(FieldMode::raw);
    QCOMPARE(link.editedRaw(), "[T]( https://y )");
    link.submitRaw();
    link.setEditedRaw("nonsense");
    link.submitRaw();
    QCOMPARE(log, (QStringList{"dismiss", "edit|https://y|https://y", "raw| https://y |T", "dismiss"}));

    // An empty target with candidates starts editing; without candidates it does not.
    LinkPopoverModel empty(info("", ""), LinkType::url, {}, [] { return QList<QUrl>(); }, std::nullopt, std::nullopt);
    empty.appear();
    // What counts is that a candidate function was passed: this one returns an empty list and
    // editing starts all the same.
    QVERIFY(empty.startsEditingTarget());
    LinkPopoverModel noFiles(info("", ""), LinkType::url, {}, {}, std::nullopt, std::nullopt);
    noFiles.appear();
    QVERIFY(!noFiles.startsEditingTarget());
}

// With a document the target is relative to its folder, /w/docs, so /w/top.md becomes ../top.md.
// Embeds percent-encode the path and file links do not. Without a document the plain file name is
// used, unencoded even for an embed.
void PopoverTests::pickingAFile_data()
{
    QTest::addColumn<LinkType>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<QString>("expected"); // target|display text
    QTest::newRow("file link") << LinkType::file << "/w/docs/img/a b.png" << true << "./img/a b.png|a b.png";
    QTest::newRow("embed encoded") << LinkType::embed << "/w/docs/img/a b.png" << true << "./img/a%20b.png|a b.png";
    QTest::newRow("parent folder") << LinkType::url << "/w/top.md" << true << "../top.md|top";
    QTest::newRow("no document") << LinkType::embed << "/w/docs/img/a b.png" << false << "a b.png|a b.png";
    // Target and display text lose their extensions by different rules: a wiki target drops .png
    // too, while the display text drops .md but keeps .png.
    QTest::newRow("wiki drops any extension") << LinkType::wiki << "/w/photo.png" << true << "photo|photo.png";
    QTest::newRow("wiki embed of a note") << LinkType::wikiEmbed << "/w/x/notes.md" << true << "notes|notes";
    QTest::newRow("wiki embed of an image") << LinkType::wikiEmbed << "/w/photo.png" << true << "photo.png|photo.png";
}

void PopoverTests::pickingAFile()
{
    QFETCH(LinkType, type);
    QFETCH(QString, file);
    QFETCH(bool, withDocument);
    QFETCH(QString, expected);
    QStringList log;
    const std::optional<QUrl> document =
        withDocument ? std::optional<QUrl>(QUrl::fromLocalFile("/w/docs/n.md")) : std::nullopt;
    LinkPopoverModel model(info("", ""), type, {.displayText = true}, [file] { return QList<QUrl>{QUrl::fromLocalFile(file)}; },
                           QUrl::fromLocalFile("/"), document);
    record(model, log);
    model.appear();
    // An empty query fills the rows at once, so they can be counted without running the event
    // loop.
    model.picker().open(QString(), model.files(), "/");
    QCOMPARE(model.picker().rows().size(), 1);
    model.choose(5); // out of range: nothing
    model.choose(0);
    // A single entry also proves that the out-of-range choice before it announced nothing.
    QCOMPARE(log, QStringList{"edit|" + expected});
    QVERIFY(!model.picker().isOpen());
    QCOMPARE(model.editedURL(), expected.section('|', 0, 0));
}

// One field and picker go through a whole editing session. With the list open, Return picks the
// selected row; with it closed, Return submits the text. The log keeps growing, so later checks
// read its last entry.
void PopoverTests::targetFieldDrivesTheSearch()
{
    QList<QUrl> files;
    for (int i = 0; i < 120; ++i)
        files << QUrl::fromLocalFile(QStringLiteral("/w/n%1.md").arg(i));
    LinkTargetPicker picker;
    QStringList log;
    LinkTargetFieldModel field(LinkType::file, picker, [files] { return files; }, QUrl::fromLocalFile("/w"));
    QObject::connect(&field, &LinkTargetFieldModel::picked, [&log](qint64 i) { log << QString::number(i); });
    QObject::connect(&field, &LinkTargetFieldModel::submitted, [&log] { log << "submit"; });
    QObject::connect(&field, &LinkTargetFieldModel::openRequested, [&log] { log << "open"; });
    QObject::connect(&field, &LinkTargetFieldModel::escaped, [&log] { log << "escape"; });
    QObject::connect(&field, &LinkTargetFieldModel::abandonRequested, [&log] { log << "abandon"; });
    bool startsEditing = false;
    field.appear("n1", startsEditing);
    QVERIFY(!field.isEditing());
    // The second argument turns the click into a request to open the link, which must not start
    // editing.
    field.click("n1", true);
    QCOMPARE(log, QStringList{"open"});
    QVERIFY(!field.isEditing());

    // A plain click edits and opens the list over every candidate.
    field.click("", false);
    QVERIFY(field.isEditing() && picker.isOpen());
    // All 120 files match the empty query, but the list is capped at 50 rows, so 49 is the last
    // index.
    QCOMPARE(picker.rows().size(), 50);
    picker.moveSelection(-1);
    QCOMPARE(picker.selectedIndex(), 0);
    // Sixty steps down from 0 stop at 49: the selection is held at both ends and does not wrap.
    for (int i = 0; i < 60; ++i)
        picker.moveSelection(1);
    QCOMPARE(picker.selectedIndex(), 49);
    field.returnPressed();
    QCOMPARE(log.last(), "49");

    // Typing an address closes the list; removing its scheme reopens it at the top.
    field.textChanged("https://x");
    QVERIFY(!picker.isOpen());
    field.returnPressed();
    QCOMPARE(log.last(), "submit");
    field.textChanged("n11");
    QVERIFY(picker.isOpen());
    // The selection stood at 49 before; reopening must reset it, or Return could pick a row the
    // user never chose.
    QCOMPARE(picker.selectedIndex(), 0);
    // The earlier rows stay until the new search delivers.
    QTRY_COMPARE(picker.rows().first().url.fileName(), "n11.md");

    // Backspace in an empty field abandons the link; otherwise it deletes.
    QVERIFY(!field.deleteBackward("n"));
    QVERIFY(field.deleteBackward(""));
    QCOMPARE(log.last(), "abandon");

    // Starting in edit mode opens the list even for an address, once.
    LinkTargetPicker second;
    LinkTargetFieldModel starting(LinkType::file, second, [files] { return files; }, QUrl::fromLocalFile("/w"));
    // The flag is passed by reference and appear clears it, so a second appear would not start
    // editing again.
    startsEditing = true;
    starting.appear("https://x", startsEditing);
    QVERIFY(!startsEditing && starting.isEditing() && second.isOpen());
}

// A single harness is used up to the blind one, so page->calls accumulates and the expected sizes
// 1, 2 and 3 count from the start of the test.
void PopoverTests::pageEventsDriveThePopover()
{
    PopoverHarness h;
    // Unknown kinds are standard links; a new focus replaces the popover.
    h.focus("bogus");
    QCOMPARE(h.plugin->popoverKind(), std::optional<LinkKind>(LinkKind::standard));
    QCOMPARE(h.shown.anchor, QRectF(10, 20, 30, 12));
    QCOMPARE(h.shown.model->linkType(), LinkType::url);
    h.focus("standard");
    QCOMPARE(h.shown.open, 1);

    // A blur of another kind leaves it; of its own kind closes it, quietly.
    h.send("linkBlur", {{"kind", "wiki"}});
    QVERIFY(h.plugin->isShowing());
    h.send("linkBlur", {{"kind", "standard"}});
    QVERIFY(!h.plugin->isShowing());
    QVERIFY(h.page->calls.isEmpty());

    // Moves follow the link of the open kind; a view that is gone closes it.
    h.focus("wiki");
    h.send("linkRectUpdate", {{"kind", "standard"}, {"rect", QVariantMap{{"x", 1.0}, {"y", 2.0}, {"width", 0.0}, {"height", 20.0}}}});
    QVERIFY(h.shown.moves.isEmpty());
    h.send("linkRectUpdate", {{"kind", "wiki"}, {"rect", QVariantMap{{"x", 1.0}, {"y", 2.0}, {"width", 0.0}, {"height", 20.0}}}});
    // The one entry shows that the update for the other kind was skipped. The zero width arrives
    // as 1 because the anchor goes through the same widening that anchorAndEdge checks.
    QCOMPARE(h.shown.moves, QList<QRectF>{QRectF(1, 2, 1, 20)});
    h.shown.canMove = false;
    h.send("linkRectUpdate", {{"kind", "wiki"}, {"rect", QVariantMap{{"x", 1.0}, {"y", 2.0}, {"width", 5.0}, {"height", 5.0}}}});
    QVERIFY(!h.plugin->isShowing());
    QCOMPARE(h.page->calls, QStringList{"clearLinkFocusCache"});
    // Restored for the steps below, which share this harness.
    h.shown.canMove = true;

    // Scrolling closes it and lets the page report the same link again.
    h.focus("standard");
    h.send("scrollPosition", {{"pos", 40}});
    QVERIFY(!h.plugin->isShowing());
    QCOMPARE(h.page->calls.size(), 2);

    // Closed by itself: forgotten; a link popover was left as with Escape, a wiki link's
    // sends nothing.
    h.focus("standard");
    emit h.shown.surface->closedBySelf();
    QVERIFY(!h.plugin->isShowing());
    QCOMPARE(h.page->calls.size(), 3);
    QCOMPARE(h.page->calls.last(), "dismissLink|3");
    // The surface was emitting closedBySelf when the plugin let go of it, so its destruction is
    // deferred. QTRY_COMPARE runs the event loop until it has happened.
    QTRY_COMPARE(h.shown.open, 0);
    h.focus("wiki");
    emit h.shown.surface->closedBySelf();
    QCOMPARE(h.page->calls.size(), 3);

    // Without a view a link focus tells the page to report again; an embed focus does not.
    PopoverHarness blind(false);
    blind.focus("standard");
    QCOMPARE(blind.page->calls, QStringList{"clearLinkFocusCache"});
    blind.focus("embed");
    QCOMPARE(blind.page->calls.size(), 1);
}

// Expected calls are written as name and arguments joined by bars, starting from the harness link
// to a.md at 3 to 9. Wiki links have calls of their own, and embeds go through updateEmbedAttrs
// with just the attributes that change.
void PopoverTests::editsBecomePageCalls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("edit link") << "standard" << "edit" << QStringList{"updateLinkHref|3|9|b.md|B"};
    QTest::newRow("edit wiki") << "wiki" << "edit" << QStringList{"updateWikiLinkTarget|3|9|b.md"};
    QTest::newRow("unlink link") << "standard" << "unlink" << QStringList{"removeLink|3|9"};
    QTest::newRow("unlink wiki") << "wiki" << "unlink" << QStringList{"removeWikiLink|3|9"};
    QTest::newRow("abandon link") << "standard" << "abandon" << QStringList{"removePlaceholderLink|3|9"};
    QTest::newRow("abandon wiki") << "wiki" << "abandon" << QStringList{"removePlaceholderWikiLink|3|9"};
    QTest::newRow("dismiss link") << "standard" << "dismiss" << QStringList{"dismissLink|3"};
    QTest::newRow("dismiss wiki") << "wiki" << "dismiss" << QStringList{};
    QTest::newRow("alias") << "standard" << "alias" << QStringList{"updateLinkContent|3|New"};
    // The raw target equals the focused a.md, so only the content is written.
    QTest::newRow("raw, text only") << "standard" << "raw-text" << QStringList{"updateLinkContent|3|New"};
    // Content goes first, then the target; the empty last argument leaves no second display text
    // in the href call.
    QTest::newRow("raw, both") << "standard" << "raw-both" << QStringList{"updateLinkContent|3|New", "updateLinkHref|3|9|b.md|"};
    QTest::newRow("raw, wiki both") << "wiki" << "raw-both" << QStringList{"updateLinkContent|3|New", "updateWikiLinkTarget|3|9|b.md"};
    QTest::newRow("embed edit") << "embed" << "edit" << QStringList{R"(updateEmbedAttrs|3|{"src":"b.md"})"};
    QTest::newRow("embed unlink") << "embed" << "unlink" << QStringList{"removeEmbedNode|3"};
    QTest::newRow("embed alt") << "embed" << "alias" << QStringList{R"(updateEmbedAttrs|3|{"alt":"New"})"};
    QTest::newRow("embed size") << "embed" << "size 320" << QStringList{R"(updateEmbedAttrs|3|{"width":320})"};
    // Text that is not a number clears the width with null instead of keeping the digits before
    // the letter.
    QTest::newRow("embed size, letters") << "embed" << "size 3a" << QStringList{R"(updateEmbedAttrs|3|{"width":null})"};
    QTest::newRow("embed size, empty") << "embed" << "size " << QStringList{R"(updateEmbedAttrs|3|{"width":null})"};
    // A wiki embed stores its size in the alias, and a separator without a height is cut off:
    // "320x" is written as "320".
    QTest::newRow("wiki embed size") << "wikiEmbed" << "size 320x" << QStringList{R"(updateEmbedAttrs|3|{"alias":"320"})"};
    // Both changes travel in one call. QJsonObject keeps its keys sorted, so alias is printed
    // before target whatever the order of insertion.
    QTest::newRow("wiki embed raw") << "wikiEmbed" << "raw-both" << QStringList{R"(updateEmbedAttrs|3|{"alias":"New","target":"b.md"})"};
}

void PopoverTests::editsBecomePageCalls()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    PopoverHarness h;
    h.focus(kind);
    LinkPopoverModel *m = h.shown.model;
    // The signals are emitted straight on the model, which tests the plugin's handlers without the
    // model's own editing rules. For sizes, the text after the five characters of "size " is the
    // argument, possibly empty.
    if (action == "edit")
        emit m->edited("b.md", "B");
    else if (action == "unlink")
        emit m->unlinkRequested();
    else if (action == "abandon")
        emit m->abandonRequested();
    else if (action == "dismiss")
        emit m->dismissRequested();
    else if (action == "alias")
        emit m->aliasEdited("New");
    else if (action == "raw-text")
        emit m->rawEdited("a.md", "New");
    else if (action == "raw-both")
        emit m->rawEdited("b.md", "New");
    else if (action.startsWith("size "))
        emit m->sizeEdited(action.mid(5));
    QCOMPARE(h.page->calls, expected);
    // Alias and size edits keep the popover open; the others close it without a reopen call.
    QCOMPARE(h.plugin->isShowing(), action == "alias" || action.startsWith("size"));
}

// Alt text is offered for plain image embeds, a size for images and videos. The kind is matched
// exactly, so "Image" counts as something else. A wiki image gets no alias field, since its alias
// is where the size is stored.
void PopoverTests::embedOffersFollowWhatItShows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("shows"); // invalid: absent
    QTest::addColumn<bool>("alias");
    QTest::addColumn<bool>("size");
    QTest::newRow("image by default") << "embed" << QVariant() << true << true;
    QTest::newRow("video") << "embed" << QVariant("video") << false << true;
    QTest::newRow("other") << "embed" << QVariant("audio") << false << false;
    QTest::newRow("case-sensitive") << "embed" << QVariant("Image") << false << false;
    QTest::newRow("wiki image") << "wikiEmbed" << QVariant("image") << false << true;
}

void PopoverTests::embedOffersFollowWhatItShows()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, shows);
    QFETCH(bool, alias);
    QFETCH(bool, size);
    PopoverHarness h;
    h.focus(kind, shows.isValid() ? QVariantMap{{"shows", shows}} : QVariantMap{});
    QCOMPARE(h.shown.model->offers().displayText, alias);
    QCOMPARE(h.shown.model->offers().size, size);
    // An embed has no placeholder to abandon; what is not offered writes nothing.
    emit h.shown.model->abandonRequested();
    // The signal is sent although the field is not offered, so the plugin itself has to check the
    // offers before writing.
    if (!alias)
        emit h.shown.model->aliasEdited("New");
    if (!size)
        emit h.shown.model->sizeEdited("320");
    QVERIFY(h.page->calls.isEmpty());
    QVERIFY(h.plugin->isShowing());
}

// A side of zero length grows to 1 and each side is treated separately; 0.5 is thin but not empty
// and stays as it is.
void PopoverTests::anchorAndEdge_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("anchor");
    QTest::newRow("a point") << QRectF(5, 6, 0, 0) << QRectF(5, 6, 1, 1);
    QTest::newRow("no width") << QRectF(5, 6, 0, 20) << QRectF(5, 6, 1, 20);
    QTest::newRow("thin but not empty") << QRectF(5, 6, 0.5, 20) << QRectF(5, 6, 0.5, 20);
}

// For the edge, the link's bottom is 100 + 20 = 120. A height of 200.5 leaves 80.5 under it, so
// the popover goes below; 200 leaves exactly 80, which is not enough, so it goes above.
void PopoverTests::anchorAndEdge()
{
    QFETCH(QRectF, rect);
    QFETCH(QRectF, anchor);
    QCOMPARE(LinkPopoverPlugin::anchorRect(rect), anchor);
    // Below only with more than 80 points left under the link.
    QCOMPARE(LinkPopoverPlugin::preferredEdge(QRectF(0, 100, 10, 20), 200.5), LinkPopoverPlugin::Edge::below);
    QCOMPARE(LinkPopoverPlugin::preferredEdge(QRectF(0, 100, 10, 20), 200), LinkPopoverPlugin::Edge::above);
}
