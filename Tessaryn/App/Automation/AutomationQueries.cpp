#include "App/Automation/AutomationQueries.h"

#include "App/Window/MainWindow.h"
#include "App/Window/TabContainerView.h"
#include "UI/TabContent/DocumentFailureNotice.h"
#include "UI/TabContent/EditorPaneView.h"
#include "UI/TabContent/PdfPane.h"
#include "UI/TabContent/NoticeBar.h"
#include "UI/TabContent/ViewerPane.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/EditCallHold.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "PanorelViews/Internal/Views/PaneHost.h"
#include "PanorelViews/Internal/Views/TabBarView.h"
#include "PanorelViews/Internal/Views/TabItemView.h"
#include "ZorvelLayoutViews/WindowScreenFit.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>

namespace Tessaryn::AutomationQueries {

namespace {

QJsonObject ok(QJsonObject answer)
{
    answer.insert(QStringLiteral("ok"), true);
    return answer;
}

QJsonObject failure(const QString &message) { return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}}; }

// Button and menu texts as shown: without the mnemonic marks.
QString shownText(QString text) { return text.remove(QLatin1Char('&')); }

// The widget is on screen: itself and every parent shown, not collapsed to nothing, and
// within its window. A tab not selected keeps its content shown, laid out far outside the
// window: what it shows (its notices, its page) is not what the window shows.
bool onScreen(const QWidget *widget)
{
    if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
        return false;
    const QWidget *window = widget->window();
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).intersects(window->rect());
}

// What one pane shows in its selected tab: an editor (or why it shows no document), or
// a viewer with its file.
QJsonObject paneContent(const QWidget *pane)
{
    QJsonObject content;
    for (const EditorPaneView *editor : pane->findChildren<EditorPaneView *>())
        if (onScreen(editor))
            content.insert(QStringLiteral("kind"), QStringLiteral("editor"));
    // The process of the shown note's page, as the web engine knows it (0 while none runs),
    // and how much input (keys, clicks) its view has handed the page so far.
    for (const QWebEngineView *view : pane->findChildren<QWebEngineView *>()) {
        if (!onScreen(view))
            continue;
        content.insert(QStringLiteral("pageProcess"), view->page()->renderProcessPid());
        if (const auto *editor = qobject_cast<const Markloom::MarkloomWebView *>(view)) {
            content.insert(QStringLiteral("inputHanded"), qint64(editor->inputHanded()));
            content.insert(QStringLiteral("keysWaitingAtTheView"), editor->editCalls()->keysWaiting());
        }
    }
    for (const DocumentFailureNotice *notice : pane->findChildren<DocumentFailureNotice *>()) {
        if (!onScreen(notice))
            continue;
        content.insert(QStringLiteral("notice"), notice->title());
        content.insert(QStringLiteral("noticeDetail"), notice->detail());
    }
    // Each strip above the text by what it tells ("unsavedNotice", "restartNotice").
    for (const NoticeBar *bar : pane->findChildren<NoticeBar *>()) {
        if (!onScreen(bar))
            continue;
        content.insert(bar->objectName(), bar->title());
        content.insert(bar->objectName() + QStringLiteral("Detail"), bar->detail());
        content.insert(bar->objectName() + QStringLiteral("Rect"), screenRect(bar, bar->rect()));
    }
    for (const ViewerPane *viewer : pane->findChildren<ViewerPane *>()) {
        if (!onScreen(viewer))
            continue;
        content.insert(QStringLiteral("kind"), QString::fromLatin1(viewer->metaObject()->className()).section(QStringLiteral("::"), -1));
        content.insert(QStringLiteral("file"), viewer->url().toLocalFile());
        if (const auto *pdf = qobject_cast<const PdfPane *>(viewer)) {
            content.insert(QStringLiteral("pdfPages"), pdf->document()->pageCount());
            content.insert(QStringLiteral("pdfReady"), pdf->document()->status() == QPdfDocument::Status::Ready);
        }
    }
    return content;
}

// The panes with their tabs (title, selected, where) and what each shows.
QJsonObject panes(MainWindow *window)
{
    QJsonArray list;
    for (const QWidget *pane : shownPanes(window)) {
        QJsonArray tabs;
        for (const Panorel::TabItemView *item : pane->findChildren<Panorel::TabItemView *>()) {
            if (!onScreen(item))
                continue;
            tabs << QJsonObject{{QStringLiteral("title"), item->inputs().tab.title},
                                {QStringLiteral("selected"), item->inputs().isSelected},
                                {QStringLiteral("rect"), screenRect(item, item->rect())}};
        }
        QJsonObject shown{{QStringLiteral("rect"), screenRect(pane, pane->rect())},
                          {QStringLiteral("tabs"), tabs},
                          {QStringLiteral("content"), paneContent(pane)}};
        for (const Panorel::TabBarView *strip : pane->findChildren<Panorel::TabBarView *>())
            if (onScreen(strip))
                shown.insert(QStringLiteral("tabStrip"), screenRect(strip, strip->rect()));
        list << shown;
    }
    return ok({{QStringLiteral("panes"), list}});
}

// The buttons of a panel a user can press, with where they are and which one has its focus.
QJsonArray buttonsOf(const QWidget *panel)
{
    QJsonArray buttons;
    for (const QPushButton *button : panel->findChildren<QPushButton *>())
        if (onScreen(button) && !button->text().isEmpty())
            buttons << QJsonObject{{QStringLiteral("text"), shownText(button->text())},
                                   {QStringLiteral("rect"), screenRect(button, button->rect())},
                                   {QStringLiteral("focused"), button->window()->focusWidget() == button}};
    return buttons;
}

// The visible alerts, file panels and sheets.
QJsonObject dialogs()
{
    QJsonArray list;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (!dialog || !onScreen(dialog))
            continue;
        // Exposed: on the screen, where a click reaches it (Qt counts it visible before). In
        // front: the one of those asked over each other that takes keys.
        QJsonObject entry{{QStringLiteral("title"), dialog->windowTitle()},
                          {QStringLiteral("buttons"), buttonsOf(dialog)},
                          {QStringLiteral("exposed"), dialog->windowHandle() && dialog->windowHandle()->isExposed()},
                          {QStringLiteral("inFront"), dialog == QApplication::activeModalWidget()}};
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            entry.insert(QStringLiteral("kind"), QStringLiteral("alert"));
            entry.insert(QStringLiteral("text"), box->text());
            entry.insert(QStringLiteral("informativeText"), box->informativeText());
        } else if (auto *panel = qobject_cast<QFileDialog *>(dialog)) {
            entry.insert(QStringLiteral("kind"), QStringLiteral("file"));
            entry.insert(QStringLiteral("save"), panel->acceptMode() == QFileDialog::AcceptSave);
            entry.insert(QStringLiteral("directory"), panel->directory().absolutePath());
        } else {
            entry.insert(QStringLiteral("kind"), QStringLiteral("sheet"));
            entry.insert(QStringLiteral("class"), QString::fromLatin1(dialog->metaObject()->className()));
        }
        list << entry;
    }
    return ok({{QStringLiteral("dialogs"), list}});
}

QJsonObject rectangle(const QRect &r)
{
    return {{QStringLiteral("x"), r.x()}, {QStringLiteral("y"), r.y()}, {QStringLiteral("width"), r.width()},
            {QStringLiteral("height"), r.height()}};
}

// The windows, dialogs and sheets on the screen: each with its frame (decorations
// included), whether it has its decorations, the X window real input is aimed at, the
// available area of its screen and, for a dialog or sheet, the frame of the window it
// belongs to.
QJsonObject windows()
{
    QJsonArray list;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (!onScreen(widget) || !widget->windowHandle() || !widget->windowHandle()->isVisible()
            || (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet))
            continue;
        QJsonObject entry{{QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
                          {QStringLiteral("title"), widget->windowTitle()},
                          {QStringLiteral("frame"), rectangle(Zorvel::WindowScreenFit::frameOf(widget))},
                          {QStringLiteral("decorated"), Zorvel::WindowScreenFit::frameOf(widget) != widget->geometry()},
                          {QStringLiteral("windowId"), QString::number(widget->winId())}};
        if (const QScreen *screen = widget->screen())
            entry.insert(QStringLiteral("screenArea"), rectangle(screen->availableGeometry()));
        if (const QWidget *owner = widget->parentWidget())
            entry.insert(QStringLiteral("ownerFrame"), rectangle(Zorvel::WindowScreenFit::frameOf(owner->window())));
        list << entry;
    }
    return ok({{QStringLiteral("windows"), list}});
}

QString colourName(const QColor &colour) { return colour.name(QColor::HexArgb); }

// What one window shows with: its palette's main colours, and where each of its labels,
// buttons, fields (a combo box, a spin box) and pages is on the screen, named by what it shows (its text, else its tooltip
// or accessible name), for the test to look at in a screenshot.
QJsonObject looksOf(QWidget *window)
{
    const QPalette palette = window->palette();
    QJsonArray parts;
    for (QWidget *part : window->findChildren<QWidget *>()) {
        // A page is drawn by a surface laid over its view: the view itself is all covered.
        const bool page = qobject_cast<QWebEngineView *>(part) != nullptr;
        const QRect shown = page ? part->rect() : part->visibleRegion().boundingRect();
        if (!onScreen(part) || shown.isEmpty())
            continue;
        QString kind;
        QString name;
        if (auto *label = qobject_cast<QLabel *>(part); label && (!label->text().isEmpty() || !label->pixmap().isNull())) {
            kind = QStringLiteral("label");
            name = label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(part)) {
            kind = QStringLiteral("button");
            name = shownText(button->text());
        } else if (auto *combo = qobject_cast<QComboBox *>(part)) {
            kind = QStringLiteral("field");
            name = combo->currentText();
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(part)) {
            kind = QStringLiteral("field");
            name = spin->text();
        } else if (page) {
            kind = QStringLiteral("page");
        } else {
            continue;
        }
        if (name.isEmpty())
            name = !part->toolTip().isEmpty() ? part->toolTip() : part->accessibleName();
        // Drawn faint on purpose: disabled, or under a dimming effect (a read-only editor).
        bool dimmed = !part->isEnabled();
        for (const QWidget *above = part; above && !dimmed; above = above->parentWidget())
            dimmed = above->graphicsEffect() != nullptr;
        QJsonObject entry{{QStringLiteral("kind"), kind},
                          {QStringLiteral("dimmed"), dimmed},
                          {QStringLiteral("whole"), shown == part->rect()},
                          {QStringLiteral("class"), QString::fromLatin1(part->metaObject()->className())},
                          {QStringLiteral("name"), name},
                          {QStringLiteral("rect"), screenRect(part, shown)}};
        // The circle or box a radio button or check box shows its state in.
        if (qobject_cast<QRadioButton *>(part) || qobject_cast<QCheckBox *>(part)) {
            QStyleOptionButton option;
            option.initFrom(part);
            const QStyle::SubElement element =
                qobject_cast<QRadioButton *>(part) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
            entry.insert(QStringLiteral("indicator"), screenRect(part, part->style()->subElementRect(element, &option, part)));
        }
        parts << entry;
    }
    return {{QStringLiteral("class"), QString::fromLatin1(window->metaObject()->className())},
            {QStringLiteral("title"), window->windowTitle()},
            {QStringLiteral("rect"), screenRect(window, window->rect())},
            {QStringLiteral("pixelRatio"), window->devicePixelRatioF()},
            {QStringLiteral("window"), colourName(palette.color(QPalette::Window))},
            {QStringLiteral("windowText"), colourName(palette.color(QPalette::WindowText))},
            {QStringLiteral("base"), colourName(palette.color(QPalette::Base))},
            {QStringLiteral("text"), colourName(palette.color(QPalette::Text))},
            {QStringLiteral("button"), colourName(palette.color(QPalette::Button))},
            {QStringLiteral("buttonText"), colourName(palette.color(QPalette::ButtonText))},
            {QStringLiteral("parts"), parts}};
}

// The look of every window, dialog and sheet on the screen, and the tooltips' palette.
QJsonObject looks()
{
    QJsonArray list;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (onScreen(widget) && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet))
            list << looksOf(widget);
    }
    const QPalette tips = QToolTip::palette();
    return ok({{QStringLiteral("windows"), list},
               {QStringLiteral("toolTipBase"), colourName(tips.color(QPalette::ToolTipBase))},
               {QStringLiteral("toolTipText"), colourName(tips.color(QPalette::ToolTipText))}});
}

// A string as a script literal: JSON's quoting is the script's.
QString jsString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QJsonObject screenRect(const QWidget *widget, const QRect &local)
{
    const QRect global(widget->mapToGlobal(local.topLeft()), local.size());
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("x"), global.x()},
            {QStringLiteral("y"), global.y()},
            {QStringLiteral("width"), global.width()},
            {QStringLiteral("height"), global.height()}};
}

QList<QWidget *> shownPanes(MainWindow *window)
{
    QList<QWidget *> panes;
    if (!window || !window->content().tabContainer())
        return panes;
    for (Panorel::PaneHost *pane : window->content().tabContainer()->findChildren<Panorel::PaneHost *>())
        if (onScreen(pane) && pane->width() > 50) // a pane a user can see, not one collapsed to its edge
            panes << pane;
    std::sort(panes.begin(), panes.end(), [](const QWidget *a, const QWidget *b) {
        const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    return panes;
}

QWebEngineView *shownEditor(MainWindow *window)
{
    if (!window || !window->content().tabContainer())
        return nullptr;
    Markloom::WebViewContext *context = window->content().workspaceState().focusedWebViewContext();
    QWebEngineView *focused = context && context->bridge() ? context->bridge()->webView() : nullptr;
    if (focused && onScreen(focused))
        return focused;
    for (QWebEngineView *view : window->content().tabContainer()->findChildren<QWebEngineView *>())
        if (onScreen(view))
            return view;
    return nullptr;
}

QJsonObject locateButton(const QString &text)
{
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops)
        for (QAbstractButton *button : top->findChildren<QAbstractButton *>())
            if (onScreen(button)
                && (shownText(button->text()) == text || button->toolTip() == text || button->accessibleName() == text))
                return screenRect(button, button->rect());
    for (QWidget *top : tops)
        for (QToolButton *button : top->findChildren<QToolButton *>()) {
            if (!onScreen(button) || !button->menu())
                continue;
            const QList<QAction *> items = button->menu()->actions();
            if (std::any_of(items.cbegin(), items.cend(), [&](const QAction *item) { return shownText(item->text()) == text; }))
                return screenRect(button, button->rect());
        }
    // A picker, by the name of the setting it shows.
    for (QWidget *top : tops)
        for (QComboBox *picker : top->findChildren<QComboBox *>())
            if (onScreen(picker) && picker->objectName() == text)
                return screenRect(picker, picker->rect());
    for (QWidget *top : tops)
        for (QTabBar *bar : top->findChildren<QTabBar *>()) {
            if (!onScreen(bar))
                continue;
            for (int index = 0; index < bar->count(); ++index)
                if (shownText(bar->tabText(index)) == text)
                    return screenRect(bar, bar->tabRect(index));
        }
    return failure(QStringLiteral("no button %1").arg(text));
}

// What the application's database holds, read through its own connection: while it
// runs, no other process can open the database. {"ok", "rows": [[column, …], …]}, every
// column as text (null as null); "args" are bound to the statement's parameters. A
// statement that would change anything is refused.
QJsonObject storedRows(const QJsonObject &request)
{
    try {
        return Zorvel::ZorvelDatabase::writer()->read([&](Zorvel::DatabaseConnection &db) {
            const std::string sql = request.value(QStringLiteral("sql")).toString().toStdString();
            sqlite3_stmt *prepared = nullptr;
            sqlite3_prepare_v2(db.sqlite().getHandle(), sql.c_str(), -1, &prepared, nullptr);
            const bool reads = prepared && sqlite3_stmt_readonly(prepared);
            sqlite3_finalize(prepared);
            if (!reads)
                return failure(QStringLiteral("only reading statements are answered"));
            SQLite::Statement statement(db.sqlite(), sql);
            const QJsonArray args = request.value(QStringLiteral("args")).toArray();
            for (int index = 0; index < args.size(); ++index)
                statement.bind(index + 1, args.at(index).toString().toStdString());
            QJsonArray rows;
            while (statement.executeStep()) {
                QJsonArray row;
                for (int column = 0; column < statement.getColumnCount(); ++column) {
                    const SQLite::Column value = statement.getColumn(column);
                    row.append(value.isNull() ? QJsonValue() : QJsonValue(QString::fromStdString(value.getString())));
                }
                rows.append(row);
            }
            return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("rows"), rows}};
        });
    } catch (const std::exception &error) {
        return failure(QString::fromUtf8(error.what()));
    }
}

QJsonObject run(MainWindow *window, const QJsonObject &request)
{
    const QString command = request.value(QStringLiteral("cmd")).toString();
    if (command == QLatin1String("storedRows"))
        return storedRows(request);
    if (command == QLatin1String("dialogs"))
        return dialogs();
    if (command == QLatin1String("windows"))
        return windows();
    if (command == QLatin1String("looks"))
        return looks();
    if (command == QLatin1String("panes"))
        return window ? panes(window) : failure(QStringLiteral("no main window"));
    return {};
}

bool runLater(MainWindow *window, const QJsonObject &request, const std::function<void(const QJsonObject &)> &reply)
{
    if (request.value(QStringLiteral("cmd")).toString() != QLatin1String("pageElement"))
        return false;
    // Where the first element of the page matching the selector (and holding the text)
    // is on the screen; the page measures in CSS pixels, scaled by the view's zoom. With
    // it, whether the engine spell checks its text ("spellcheck", inherited as the engine
    // takes it), and whether the focused page has its caret in it ("holdsCaret").
    QWebEngineView *view = shownEditor(window);
    if (!view) {
        reply(failure(QStringLiteral("no editor")));
        return true;
    }
    const QString script = QStringLiteral(
        "(function(selector, text){for (const e of document.querySelectorAll(selector)) {"
        "if (text && !e.textContent.includes(text)) continue;"
        "const r = e.getBoundingClientRect(); if (r.width <= 0 || r.height <= 0) continue;"
        "const caret = document.getSelection().anchorNode;"
        "return [r.left, r.top, r.width, r.height, e.spellcheck, document.hasFocus() && !!caret && e.contains(caret)];}"
        "return null;})(%1, %2)")
        .arg(jsString(request.value(QStringLiteral("selector")).toString()), jsString(request.value(QStringLiteral("text")).toString()));
    view->page()->runJavaScript(script, [reply, view = QPointer<QWebEngineView>(view)](const QVariant &result) {
        const QVariantList box = result.toList();
        if (!view || box.size() != 6) {
            reply(failure(QStringLiteral("no such element on the page")));
            return;
        }
        const qreal zoom = view->zoomFactor();
        QJsonObject found = screenRect(view, QRect(qRound(box[0].toDouble() * zoom), qRound(box[1].toDouble() * zoom),
                                                   qRound(box[2].toDouble() * zoom), qRound(box[3].toDouble() * zoom)));
        found[QStringLiteral("spellcheck")] = box[4].toBool();
        found[QStringLiteral("holdsCaret")] = box[5].toBool();
        reply(found);
    });
    return true;
}

} // namespace Tessaryn::AutomationQueries
