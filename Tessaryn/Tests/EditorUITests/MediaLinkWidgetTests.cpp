/*
 * Exercises the media settings sheet, the link popover, the completion list and their smaller
 * parts as real widgets. The tests click and type through Qt Test and then read the widget state
 * or the signals gathered in local variables. Checks follow an action directly where the widget
 * must react at once, and use the QTRY macros where the result may come later through the event
 * loop. isVisible needs a shown window, so parts of widgets that are not shown are asked with
 * isVisibleTo instead.
 */
#include "EditorUITests.h"

#include "Core/Editor/LinkPopover/LinkPopoverModel.h"
#include "Core/Settings/AppSettings.h"
#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "Platform/UserDefaults.h"
#include "UI/Editor/Links/LinkAutocompleteView.h"
#include "UI/Editor/Links/LinkPopoverPanel.h"
#include "UI/Editor/Links/LinkPopoverView.h"
#include "UI/Editor/Links/LinkTargetPanel.h"
#include "UI/Editor/Links/PopoverTextField.h"
#include "UI/Editor/Links/SizeField.h"
#include "UI/Editor/Media/MediaPreviewTree.h"
#include "UI/Editor/Media/MediaSettingsSheet.h"
#include "UI/FilePicker/ResultListView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Tessaryn;
using Mode = MediaSettingsDraft::Mode;
using FieldMode = LinkPopoverModel::FieldMode;

void MediaLinkWidgetTests::sheetFollowsTheForm()
{
    QTemporaryDir dir;
    // The canonical path resolves symbolic links in the temporary directory, so paths the sheet
    // derives can match the ones built here.
    const QString root = QDir(dir.path()).canonicalPath() + "/site";
    QVERIFY(QDir().mkpath(root + "/posts"));
    QWidget window;
    window.resize(900, 700);
    window.show();
    // The outer optional tells whether the sheet has answered, the inner one what it answered:
    // settings when saved, none when cancelled.
    std::optional<std::optional<MediaSettings>> delivered;
    QDialog *sheet = MediaSettingsSheet::present(&window, QUrl::fromLocalFile(root), QUrl::fromLocalFile(root + "/posts/a.md"),
                                                 {}, [&](const std::optional<MediaSettings> &settings) { delivered = settings; });
    auto *view = sheet->findChild<MediaSettingsView *>();
    QVERIFY(view);
    QCOMPARE(view->confirmButton()->text(), "Save");
    QVERIFY(!view->subfolderField()->isVisible());
    // Assistive technology reads the three choices as one group named after what they choose.
    for (Mode mode : {Mode::beside, Mode::subfolder, Mode::folder}) {
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(view->modeButton(mode))->parent();
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), "Save media");
    }

    // The subfolder choice shows its field with the default name; a climbing name disables saving.
    view->modeButton(Mode::subfolder)->click();
    QVERIFY(view->subfolderField()->isVisible());
    QCOMPARE(view->subfolderField()->text(), "attachments");
    QVERIFY(view->confirmButton()->isEnabled());
    // Selecting everything first makes the typed name replace the old one instead of extending it.
    view->subfolderField()->selectAll();
    QTest::keyClicks(view->subfolderField(), "../x");
    QVERIFY(!view->confirmButton()->isEnabled());
    // Return must do nothing while the button is disabled: no answer is delivered.
    QTest::keyClick(view->subfolderField(), Qt::Key_Return);
    QVERIFY(!delivered);
    view->subfolderField()->selectAll();
    QTest::keyClicks(view->subfolderField(), "img");

    // The preview lands the example file in posts/img, a folder still to be made.
    const QList<MediaTreeRow> rows = view->preview()->rows();
    // The missing folder gets a row of its own, with a trailing slash in its name, marked as new
    // and highlighted.
    QVERIFY(std::any_of(rows.cbegin(), rows.cend(), [](const MediaTreeRow &row) {
        return row.name == "img/" && row.role == MediaTreeRow::Role::newFolder && row.highlighted;
    }));

    // More options: the size field follows the checkbox.
    QVERIFY(!view->kilobytesField()->isVisible());
    view->moreOptionsButton()->click();
    QVERIFY(view->kilobytesField()->isVisible());
    QVERIFY(!view->kilobytesField()->isEnabled());
    view->inlineCheckBox()->click();
    QVERIFY(view->kilobytesField()->isEnabled());

    view->confirmButton()->click();
    QTRY_VERIFY(delivered.has_value());
    // The subfolder img becomes a path relative to the document, and the size field, enabled but
    // left as it was, gives 32 * 1024 = 32768 bytes.
    QCOMPARE(*delivered, std::optional<MediaSettings>(MediaSettings("${documentDir}/img", 32 * 1024, std::nullopt)));
    QVERIFY(!QFile::exists(root + "/.tessaryn/config.json")); // the caller writes

    // Escape cancels.
    delivered.reset();
    QDialog *second = MediaSettingsSheet::present(&window, QUrl::fromLocalFile(root), std::nullopt, {QUrl::fromLocalFile("/x/a.png")},
                                                  [&](const std::optional<MediaSettings> &settings) { delivered = settings; });
    QCOMPARE(second->findChild<MediaSettingsView *>()->confirmButton()->text(), "Continue");
    QTest::keyClick(second, Qt::Key_Escape);
    QTRY_VERIFY(delivered.has_value());
    QVERIFY(!delivered->has_value());

    // A window closed under its sheet: the sheet answers none, once.
    int answers = 0;
    auto *doomed = new QWidget;
    doomed->show();
    MediaSettingsSheet::present(doomed, QUrl::fromLocalFile(root), std::nullopt, {},
                                [&answers](const std::optional<MediaSettings> &settings) {
                                    // Inside the lambda a failed QVERIFY returns from the lambda
                                    // alone, before the counter rises, so the count below fails as
                                    // well.
                                    QVERIFY(!settings);
                                    ++answers;
                                });
    delete doomed;
    // The answer has to come during the delete, since no event loop runs between it and this
    // check.
    QCOMPARE(answers, 1);
}

void MediaLinkWidgetTests::captionNeverReadsPathsAsMarkup()
{
    const MediaSettingsSheetModel::Caption caption{"Saved as <b>x</b>/.tessaryn/config.json in ~/a&b.", "<b>x</b>/.tessaryn/config.json",
                                                   QUrl::fromLocalFile("/h/<b>x</b>/.tessaryn/config.json")};
    const QString html = MediaSettingsView::captionHtml(caption);
    QVERIFY(!html.contains("<b>"));
    QVERIFY(html.contains("&amp;b."));
    // The visible text is escaped as HTML, but inside the href the URL's own encoding applies, so
    // the angle brackets of the folder name read %3C and %3E.
    QVERIFY(html.contains("<a href=\"file:///h/%3Cb%3Ex%3C/b%3E/.tessaryn/config.json\">"));
    QCOMPARE(MediaSettingsView::captionHtml({"plain <i>", {}, {}}), "plain &lt;i&gt;");
}

void MediaLinkWidgetTests::previewIndentsAtMostEightLevels()
{
    // Each level adds 16 up to the eighth: 2 * 16 = 32, 8 * 16 = 128, and level 12 stays at 128,
    // so deep rows are not pushed ever further right.
    QCOMPARE(MediaPreviewTree::indent(12), 128);
    QCOMPARE(MediaPreviewTree::indent(8), 128);
    QCOMPARE(MediaPreviewTree::indent(2), 32);
    MediaPreviewTree tree([](const MediaTreeRow &) { return QStringLiteral("folder"); },
                          [](MediaTreeRow::Role) { return QStringLiteral("tag"); });
    tree.setRows({{"", 0, "site/", true, MediaTreeRow::Role::root, false, false}, {"a", 1, "a.md", false, {}, true, true}});
    QCOMPARE(tree.sizeHint().height(), 2 * tree.rowHeight() + 3);
    tree.resize(300, tree.sizeHint().height());
    // Grabbing renders the tree, which runs its painting code without showing a window.
    QVERIFY(!tree.grab().isNull());
}

void MediaLinkWidgetTests::sizeFieldFiltersAndSteps()
{
    QStringList log;
    const auto record = [&log](SizeField &field) {
        QObject::connect(&field, &SizeField::edited, [&log](const QString &t) { log << "edit " + t; });
        QObject::connect(&field, &SizeField::dismissRequested, [&log] { log << "dismiss"; });
    };
    SizeField field("", {true, 199.6});
    record(field);
    QVERIFY(field.placeholder()->isVisibleTo(&field));
    // Letters and blanks are dropped while typing, so "64a0 p" leaves 640, and typing by itself
    // reports no edit.
    QTest::keyClicks(field.field(), "64a0 p");
    QCOMPARE(field.text(), "640");
    QCOMPARE(field.field()->text(), "640");
    QVERIFY(!field.placeholder()->isVisibleTo(&field));
    QVERIFY(log.isEmpty());
    // The multiplication sign turns into x and a second x is refused, so 640 followed by ×48x0
    // gives 640x480.
    QTest::keyClicks(field.field(), QString::fromUtf8("×48x0"));
    QCOMPARE(field.text(), "640x480");
    // Stepping changes the width by 10 and keeps the height: 640x480 becomes 630x480.
    field.decrementButton()->click();
    QCOMPARE(field.text(), "630x480");
    QTest::keyClick(field.field(), Qt::Key_Return);
    // The click reports one edit; Return reports the same text again and then asks to be
    // dismissed.
    QCOMPARE(log, (QStringList{"edit 630x480", "edit 630x480", "dismiss"}));

    SizeField empty("", {false, 199.6});
    record(empty);
    // An empty field steps from the size passed in: 199.6 plus 10, rounded, gives 210.
    empty.incrementButton()->click();
    QCOMPARE(empty.text(), "210");
    QCOMPARE(log.last(), "edit 210");
    // An infinite size gives no number to step from, so the text must stay empty.
    SizeField nowhere("", {false, std::numeric_limits<double>::infinity()});
    record(nowhere);
    nowhere.incrementButton()->click();
    QCOMPARE(nowhere.text(), QString());
    QCOMPARE(log.last(), "edit 210"); // an ignored click reports nothing
}

void MediaLinkWidgetTests::popoverTextFieldEditsInPlace()
{
    int escapes = 0;
    PopoverTextField field("A long display text", {false, "Click to edit display text", false});
    QObject::connect(&field, &PopoverTextField::escaped, [&escapes] { ++escapes; });
    QVERIFY(!field.isEditing());
    QCOMPARE(field.label()->toolTip(), "Click to edit display text");
    field.label()->click();
    QVERIFY(field.isEditing());
    QCOMPARE(field.field()->text(), "A long display text");
    // Escape is only reported; the field stays in editing, and closing is left to whoever receives
    // the signal.
    QTest::keyClick(field.field(), Qt::Key_Escape);
    QCOMPARE(escapes, 1);
    QVERIFY(field.isEditing());
}

void MediaLinkWidgetTests::popoverViewShowsTheModesOffered()
{
    QTemporaryDir dir;
    // Defaults kept in the temporary directory keep the test off the user's own settings.
    Platform::UserDefaults defaults(dir.filePath("defaults.json"));
    QStringList log;
    auto model = std::make_unique<LinkPopoverModel>(LinkInfo{"https://x.org", "X", 1, 4, {0, 0, 50, 14}, {}}, LinkType::url,
                                                    LinkPopoverModel::Offers{.displayText = true},
                                                    LinkTargetPicker::Files{}, std::nullopt, std::nullopt);
    // The signals are connected before the model moves into the view, because the local pointer is
    // null afterwards.
    QObject::connect(model.get(), &LinkPopoverModel::aliasEdited, [&log](const QString &t) { log << "alias " + t; });
    QObject::connect(model.get(), &LinkPopoverModel::rawEdited,
                     [&log](const QString &a, const QString &b) { log << "raw " + a + " " + b; });
    QObject::connect(model.get(), &LinkPopoverModel::dismissRequested, [&log] { log << "dismiss"; });
    QObject::connect(model.get(), &LinkPopoverModel::unlinkRequested, [&log] { log << "unlink"; });
    AppSettings settings(defaults);
    LinkPopoverView view(std::move(model), &settings);
    QCOMPARE(view.segment(FieldMode::display)->text(), "Display");
    QCOMPARE(view.segment(FieldMode::url)->text(), "Link");
    // A mode that was not offered has no button, so segment returns null for it.
    QVERIFY(!view.segment(FieldMode::size));
    QVERIFY(view.modeBar()->isVisibleTo(&view));
    QVERIFY(!view.leadingIcon()->isVisibleTo(&view));
    QCOMPARE(view.unlinkButton()->toolTip(), "Unlink");

    view.segment(FieldMode::raw)->click();
    auto *raw = qobject_cast<PopoverTextField *>(view.currentField());
    QVERIFY(raw);
    // The raw field shows the link as Markdown, put together from the text X and its URL.
    QCOMPARE(raw->text(), "[X](https://x.org)");
    raw->label()->click();
    QTest::keyClick(raw->field(), Qt::Key_Return);
    // Return reports the URL first and then the text, and the exact list also shows that no
    // dismissal or alias edit was sent.
    QCOMPARE(log, QStringList{"raw https://x.org X"});

    // Turning the bar off shows the leading icon instead, in place.
    defaults.set(AppSettings::keys().linkPopoverModeBar.key(), false);
    QVERIFY(!view.modeBar()->isVisibleTo(&view));
    QVERIFY(view.leadingIcon()->isVisibleTo(&view));
    view.unlinkButton()->click();
    QCOMPARE(log.last(), "unlink");
}

void MediaLinkWidgetTests::popoverPanelSitsAtTheLinkAndClosesOnOutsideClicks()
{
    QWidget window;
    window.resize(600, 400);
    auto *page = new QWidget(&window);
    page->setGeometry(50, 40, 500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int closed = 0;
    auto model = std::make_unique<LinkPopoverModel>(LinkInfo{"a.md", "A", 1, 4, {10, 20, 40, 14}, {}}, LinkType::url,
                                                    LinkPopoverModel::Offers{}, LinkTargetPicker::Files{},
                                                    std::nullopt, std::nullopt);
    // The link's rectangle is in page coordinates and the page sits at 50, 40 in the window, so
    // the panel has to add that offset: top 78 and left 60.
    std::unique_ptr<LinkPopoverSurface> surface = LinkPopoverPanel::present(page, std::move(model), QRectF(10, 20, 40, 14));
    QVERIFY(surface && surface->isShown());
    QObject::connect(surface.get(), &LinkPopoverSurface::closedBySelf, [&closed] { ++closed; });
    auto *panel = window.findChild<LinkPopoverPanel *>();
    QVERIFY(panel);
    // Below the link, in window coordinates, 4 points under it.
    QCOMPARE(panel->geometry().top(), 40 + 20 + 14 + 4);
    QCOMPARE(panel->geometry().left(), 50 + 10);

    // It follows the link, staying inside the window.
    QVERIFY(surface->move(QRectF(30, 100, 40, 14)));
    QCOMPARE(panel->geometry().topLeft(), QPoint(50 + 30, 40 + 100 + 14 + 4));
    QVERIFY(window.rect().contains(panel->geometry()));
    // The click is at 400, 200 in the page, which is 450, 240 in the window. The panel closes
    // itself, and the signal must say so exactly once.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(400, 200));
    QCOMPARE(closed, 1);
    QVERIFY(!surface->isShown());

    // Closing with the focus in a field gives it back to the page.
    page->setFocusPolicy(Qt::StrongFocus);
    window.activateWindow();
    auto again = std::make_unique<LinkPopoverModel>(LinkInfo{"a.md", "A", 1, 4, {10, 20, 40, 14}, {}}, LinkType::url,
                                                    LinkPopoverModel::Offers{}, LinkTargetPicker::Files{},
                                                    std::nullopt, std::nullopt);
    surface = LinkPopoverPanel::present(page, std::move(again), QRectF(10, 20, 40, 14));
    QVERIFY(surface);
    // The last panel found is the new one, in case the closed panel is still a child of the
    // window.
    auto *reopened = window.findChildren<LinkPopoverPanel *>().last();
    reopened->view()->currentField()->findChild<QPushButton *>()->click();
    QTRY_VERIFY(reopened->isAncestorOf(QApplication::focusWidget()));
    surface->close();
    QCOMPARE(QApplication::focusWidget(), page);

    // Without a page there is nothing to attach to, and present returns null; so it does for a
    // lone widget that was not shown. Both calls also pass no model.
    QVERIFY(!LinkPopoverPanel::present(nullptr, nullptr, {}));
    QWidget loose;
    QVERIFY(!LinkPopoverPanel::present(&loose, nullptr, {}));
}

void MediaLinkWidgetTests::completionListShowsRowsAndTakesClicks()
{
    LinkAutocompleteModel model;
    model.files = {QUrl::fromLocalFile("/w/a.md"), QUrl::fromLocalFile("/w/docs/b.md")};
    model.rootURL = QUrl::fromLocalFile("/w");
    model.allowURLEntry = true;
    QList<QString> picked;
    LinkAutocompleteView view(model);
    QObject::connect(&model, &LinkAutocompleteModel::chosen,
                     [&picked](const LinkAutocompleteModel::Result &result) { picked << result.id(); });
    // An empty query lists all files, and it has to run before contentHeight is read, as the
    // height depends on the rows.
    model.updateQuery(QString());
    view.resize(LinkAutocompleteView::listWidth, view.contentHeight());
    view.show();
    QVERIFY(view.list()->isVisible());
    QVERIFY(!view.emptyMessage()->isVisible());
    QCOMPARE(view.list()->model()->rowCount(), 2);
    const QRect second = view.list()->visualRect(view.list()->model()->index(1, 0));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the list
    // itself.
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(picked, QList<QString>{QUrl::fromLocalFile("/w/docs/b.md").toString()});
    QCOMPARE(model.selectedIndex(), 0); // a click does not move the selection

    // Neither file matches this query, but with allowURLEntry set the typed URL is offered as a
    // row of its own, so one row remains.
    model.updateQuery("mailto:a@b");
    QCOMPARE(view.list()->model()->rowCount(), 1);
    QVERIFY(!view.grab().isNull());
    // The rows are measured again when they change.
    model.updateQuery(QString());
    QCOMPARE(view.list()->height(), view.list()->contentHeight());
    QVERIFY(view.list()->contentHeight() > 20);
    model.files.clear();
    model.updateQuery(QString());
    QVERIFY(view.emptyMessage()->isVisible());
    QCOMPARE(view.emptyMessage()->text(), "No matching files");
}

// The completion panel is as tall as its rows, also once typing has narrowed them.
void MediaLinkWidgetTests::completionPanelIsAsTallAsItsRows()
{
    LinkAutocompleteModel model;
    // Twenty rows are more than fit, so the panel starts at its maximum height.
    for (int i = 0; i < 20; ++i)
        model.files << QUrl::fromLocalFile(QStringLiteral("/w/note%1.md").arg(i));
    model.rootURL = QUrl::fromLocalFile("/w");
    model.updateQuery(QString());
    QWidget window;
    window.resize(600, 700);
    auto *anchor = new QWidget(&window);
    anchor->setGeometry(0, 0, 600, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::unique_ptr<LinkAutocompleteList> list =
        LinkAutocompleteView::presentAt(anchor, model, QRectF(20, 20, 10, 16));
    QVERIFY(list);
    auto *view = window.findChild<LinkAutocompleteView *>();
    QVERIFY(view);
    QWidget *panel = view->parentWidget();
    QCOMPARE(panel->height(), LinkAutocompleteView::maximumListHeight);

    // Of note0 to note19 only note17 matches, so the panel has to shrink from its maximum to a
    // single row.
    model.updateQuery(QStringLiteral("note17"));
    QTRY_COMPARE(view->list()->model()->rowCount(), 1); // the search runs on a worker
    QTRY_COMPARE(panel->height(), view->contentHeight());
    QVERIFY(panel->height() < LinkAutocompleteView::maximumListHeight / 3);
    list->close();
}

void MediaLinkWidgetTests::targetPanelNamesWhyItIsEmpty()
{
    LinkTargetPicker picker;
    QString query;
    QList<qint64> picks;
    // The panel reads the query through the callback, and assigning the string signals nothing, so
    // a changed query needs a call to refresh.
    LinkTargetPanel panel(picker, [&query] { return query; });
    QObject::connect(&panel, &LinkTargetPanel::picked, [&picks](qint64 row) { picks << row; });
    panel.show();
    QCOMPARE(panel.message()->text(), "Type to search files");
    query = "zz";
    panel.refresh();
    QCOMPARE(panel.message()->text(), "No matching files");
    // Opening the picker updates the panel without a refresh. The list comes from the picker, so
    // both files show although query still holds zz.
    picker.open(QString(), [] { return QList<QUrl>{QUrl::fromLocalFile("/w/a.md"), QUrl::fromLocalFile("/w/b.md")}; },
                QStringLiteral("/w"));
    QVERIFY(panel.list()->isVisible());
    QCOMPARE(panel.list()->model()->rowCount(), 2);
    QTest::mouseClick(panel.list()->viewport(), Qt::LeftButton, {},
                      panel.list()->visualRect(panel.list()->model()->index(1, 0)).center());
    // A click reports the index of the row, 1 for b.md, and not its URL.
    QCOMPARE(picks, QList<qint64>{1});
}
